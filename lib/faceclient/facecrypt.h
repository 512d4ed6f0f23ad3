// The encrypted face-server link: the terminal's RSA-2048 key pair (PEM file,
// made at first use), the connection key under RSA-OAEP (SHA-256) and every
// frame payload as AES-256-GCM: 12-byte nonce, ciphertext, 16-byte tag.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <string>

enum {
    FC_PUBLIC_PEM_SIZE = 451,  // SubjectPublicKeyInfo PEM of an RSA-2048 key
    FC_SESSION_KEY_SIZE = 32,
    FC_GCM_NONCE = 12,
    FC_GCM_TAG = 16,
    FC_GCM_OVERHEAD = FC_GCM_NONCE + FC_GCM_TAG,
};

// Loads the key pair from realPath, or makes one there (mode 0600) when the
// file does not exist. A file that is a link, not ours, or readable or
// writable by others is refused (and left as it is). The private key PEM in
// privatePem; false on failure.
bool fc_loadOrMakeKeyPair(const char *realPath, std::string &privatePem);
// The public key of a private key PEM as PEM text; empty on failure.
std::string fc_publicPem(const std::string &privatePem);
// RSA-OAEP (SHA-256). Output length, or -1.
int fc_rsaDecrypt(const std::string &privatePem, const uint8_t *in, size_t length, uint8_t *out, size_t outSize);
int fc_rsaEncrypt(const std::string &publicPem, const uint8_t *in, size_t length, uint8_t *out, size_t outSize);
// What each frame's tag covers besides its payload: the direction, the kind
// byte and the frame's number in its direction (u64 little-endian, from 0 at
// each key exchange), so a frame cannot be given another kind, replayed,
// dropped unnoticed or sent back the other way.
enum { FC_FRAME_AAD = 10, FC_TO_SERVER = 0, FC_TO_CLIENT = 1 };
void fc_frameAad(uint8_t out[FC_FRAME_AAD], uint8_t direction, uint8_t kind, uint64_t counter);

// AES-256-GCM with a fresh random nonce over in, authenticating aad too; out
// holds length + FC_GCM_OVERHEAD. Output length, or -1.
int fc_gcmSeal(const uint8_t key[32], const uint8_t *aad, size_t aadLength, const uint8_t *in, size_t length,
               uint8_t *out);
// Plain length (length - FC_GCM_OVERHEAD), or -1 when the frame (or its aad)
// fails authentication.
int fc_gcmOpen(const uint8_t key[32], const uint8_t *aad, size_t aadLength, const uint8_t *in, size_t length,
               uint8_t *out);
