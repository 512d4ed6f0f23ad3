// Checksums (CRC-32, CRC-16/X-25, LRC) and ciphers (SEED-CBC with PKCS#5
// padding, AES through the kernel's cipher sockets).
#pragma once
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Standard CRC-32 (IEEE 802.3, reflected, init and final XOR 0xFFFFFFFF).
// A length of 0 gives 0. Callers use crc32() below.
uint32_t crc32_ieee(const void *data, size_t length);
// Continues a running CRC-32 over more data: no initial value, no final XOR.
uint32_t crc32k(uint32_t crc, const void *data, size_t length);

// CRC-16/X-25; a length of 0 or less gives 0xFFFF.
uint16_t calcCRC16(const uint8_t *data, int length);
// CRC-16/X-25 into out[0] (high byte) and out[1] (low byte); with extra set one
// more step over data[0] is taken before the final XOR. Returns the CRC.
uint16_t t4_cnt_make_crc(int length, int extra, const uint8_t *data, uint8_t out[2]);
// XOR of the bytes; the length counts modulo 256 (256 stays 256).
uint8_t makeLrc(const uint8_t *data, int length);
uint8_t makeLrc8(const uint8_t *data, int length);

// ---- SEED (128-bit key, 16-byte blocks) -----------------------------------
#define SEED_BLOCK 16

// Expands the key into the process-wide round keys of the CBC functions.
void SEED_CBC_ROUNDKEY(const uint8_t key[16]);
// PKCS#5-pads and encrypts in CBC mode. out must hold length + 16 bytes.
// Returns the bytes written (length rounded up to the next multiple of 16,
// always at least one byte of padding), 0 on failure.
int SEED_CBC_PKCS5_ENCRYPT(const uint8_t iv[16], const uint8_t *data, int length, uint8_t *out);
// Decrypts in CBC mode and strips the padding. out must hold length bytes.
// Returns the plain length; 0 when the input is not whole blocks or the
// padding is not valid (then nothing is written to out).
int SEED_CBC_PKCS5_DECRYPT(const uint8_t iv[16], const uint8_t *data, int length, uint8_t *out);

// One block with explicit round keys (32 words), for callers that keep
// several keys at once.
void SEED_KeySchedule(uint32_t roundKey[32], const uint8_t key[16]);
void SEED_EncryptBlock(const uint32_t roundKey[32], const uint8_t in[16], uint8_t out[16]);
void SEED_DecryptBlock(const uint32_t roundKey[32], const uint8_t in[16], uint8_t out[16]);

// Default SEED material. These are settings: the values compiled in are the
// defaults and a program may replace them at start (from its settings) with
// SEED_SetDefault; nothing is ever printed.
enum SeedDefault {
    SEED_DEFAULT_IV = 0,        // 16 bytes
    SEED_DEFAULT_KEY = 1,       // 16 bytes, general data
    SEED_DEFAULT_CARD_KEY = 2,  // 16 bytes, card data
    SEED_DEFAULT_CARD_OBJ = 3,  // 26 bytes: 8 characters, 2 blanks, 16 raw bytes
};
// Size of the item, 0 for an unknown kind.
int SEED_DefaultSize(int kind);
// Copies the item into out (at least SEED_DefaultSize bytes). 0 or -1.
int SEED_GetDefault(int kind, uint8_t *out, size_t size);
// Replaces the item; length must be its size. 0 or -1.
int SEED_SetDefault(int kind, const uint8_t *bytes, size_t length);

// ---- AES through the kernel (AF_ALG "skcipher", "cbc(aes)") ---------------
// size must be a multiple of 16; keyLength 16, 24 or 32; the IV is one block
// (16 bytes). 0, -1 when the cipher socket cannot be bound or keyed, -2 when
// the operation fails. Decrypted data is never printed.
int imx6_aes_cbc_encrypt(const uint8_t *in, uint8_t *out, int size, const uint8_t *key,
                         const uint8_t *iv, int keyLength);
int imx6_aes_cbc_decrypt(const uint8_t *in, uint8_t *out, int size, const uint8_t *key,
                         const uint8_t *iv, int keyLength);
// The key also serves as the IV.
int imx6_aes_ecb_encrypt(const uint8_t *in, uint8_t *out, int size, const uint8_t *key,
                         int keyLength);
int imx6_aes_ecb_decrypt(const uint8_t *in, uint8_t *out, int size, const uint8_t *key,
                         int keyLength);
// Round trip of the first AES-128 vector; 0 when it matched, -1 otherwise.
int aes_test(void);
// Prints bytes as hexadecimal and a newline.
void dump_result(const uint8_t *bytes, int size);
// The length rounded up to a multiple of 16.
int make_aes_memory(int length);

#ifdef __cplusplus
}
#endif

// crc32(data, length) is not a symbol of the library: zlib exports its own
// crc32 without a version and calls it from inside (gzip, PNG), so a second
// exported crc32 in a process that also loads zlib would take its place.
static inline uint32_t crc32(const void *data, size_t length) { return crc32_ieee(data, length); }
