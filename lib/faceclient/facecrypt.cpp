#include "facecrypt.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

static std::string bioText(BIO *b) {
    char *p = nullptr;
    long n = BIO_get_mem_data(b, &p);
    return n > 0 ? std::string(p, (size_t)n) : std::string();
}

static EVP_PKEY *readKey(const std::string &pem, bool priv) {
    BIO *b = BIO_new_mem_buf(pem.data(), (int)pem.size());
    if (!b)
        return nullptr;
    EVP_PKEY *k = priv ? PEM_read_bio_PrivateKey(b, nullptr, nullptr, nullptr)
                       : PEM_read_bio_PUBKEY(b, nullptr, nullptr, nullptr);
    BIO_free(b);
    return k;
}

// The key file, opened without following a link and read only when it is a
// plain file of ours that no one else may read or write. 1 read, 0 absent,
// -1 refused.
static int readKeyFile(const char *path, std::string &out) {
    int fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return 0;
        fprintf(stderr, "face server key %s: %s\n", path, errno == ELOOP ? "a link, refused" : strerror(errno));
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 0777) != 0600) {
        fprintf(stderr, "face server key %s: not a plain file of ours with mode 0600, refused\n", path);
        close(fd);
        return -1;
    }
    char buf[4096];
    ssize_t n;
    out.clear();
    while ((n = read(fd, buf, sizeof buf)) > 0 && out.size() < 65536)
        out.append(buf, (size_t)n);
    close(fd);
    return n < 0 ? -1 : 1;
}

bool fc_loadOrMakeKeyPair(const char *realPath, std::string &privatePem) {
    int got = readKeyFile(realPath, privatePem);
    if (got != 0) {
        if (got < 0)
            return false;
        EVP_PKEY *k = readKey(privatePem, true);
        bool ok = k && EVP_PKEY_get_bits(k) == 2048;
        EVP_PKEY_free(k);
        return ok;
    }
    EVP_PKEY *k = EVP_RSA_gen(2048);
    if (!k)
        return false;
    BIO *b = BIO_new(BIO_s_mem());
    bool ok = b && PEM_write_bio_PrivateKey(b, k, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    EVP_PKEY_free(k);
    if (ok)
        privatePem = bioText(b);
    BIO_free(b);
    if (!ok || privatePem.empty())
        return false;
    // Written beside the final name and renamed, so a reader never sees half a
    // key; made afresh (a leftover, or a link planted there, is removed, never
    // written through).
    std::string tmp = std::string(realPath) + ".new";
    unlink(tmp.c_str());
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    fchmod(fd, 0600);
    ok = write(fd, privatePem.data(), privatePem.size()) == (ssize_t)privatePem.size() && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(tmp.c_str(), realPath) != 0) {
        unlink(tmp.c_str());
        return false;
    }
    return true;
}

std::string fc_publicPem(const std::string &privatePem) {
    EVP_PKEY *k = readKey(privatePem, true);
    if (!k)
        return std::string();
    BIO *b = BIO_new(BIO_s_mem());
    std::string out;
    if (b && PEM_write_bio_PUBKEY(b, k) == 1)
        out = bioText(b);
    BIO_free(b);
    EVP_PKEY_free(k);
    return out;
}

static int rsaOaep(const std::string &pem, bool decrypt, const uint8_t *in, size_t length, uint8_t *out,
                   size_t outSize) {
    EVP_PKEY *k = readKey(pem, decrypt);
    if (!k)
        return -1;
    EVP_PKEY_CTX *c = EVP_PKEY_CTX_new(k, nullptr);
    size_t n = outSize;
    bool ok = c && (decrypt ? EVP_PKEY_decrypt_init(c) : EVP_PKEY_encrypt_init(c)) == 1 &&
              EVP_PKEY_CTX_set_rsa_padding(c, RSA_PKCS1_OAEP_PADDING) == 1 &&
              EVP_PKEY_CTX_set_rsa_oaep_md(c, EVP_sha256()) == 1 && EVP_PKEY_CTX_set_rsa_mgf1_md(c, EVP_sha256()) == 1;
    if (ok && decrypt) {
        // Sized first: OpenSSL wants room for a whole modulus.
        size_t need = 0;
        ok = EVP_PKEY_decrypt(c, nullptr, &need, in, length) == 1;
        uint8_t tmp[1024];
        if (ok && need <= sizeof tmp) {
            n = need;
            ok = EVP_PKEY_decrypt(c, tmp, &n, in, length) == 1 && n <= outSize;
            if (ok)
                memcpy(out, tmp, n);
            OPENSSL_cleanse(tmp, sizeof tmp);
        } else {
            ok = false;
        }
    } else if (ok) {
        ok = EVP_PKEY_encrypt(c, out, &n, in, length) == 1;
    }
    EVP_PKEY_CTX_free(c);
    EVP_PKEY_free(k);
    return ok ? (int)n : -1;
}

int fc_rsaDecrypt(const std::string &privatePem, const uint8_t *in, size_t length, uint8_t *out, size_t outSize) {
    return rsaOaep(privatePem, true, in, length, out, outSize);
}
int fc_rsaEncrypt(const std::string &publicPem, const uint8_t *in, size_t length, uint8_t *out, size_t outSize) {
    return rsaOaep(publicPem, false, in, length, out, outSize);
}

void fc_frameAad(uint8_t out[FC_FRAME_AAD], uint8_t direction, uint8_t kind, uint64_t counter) {
    out[0] = direction;
    out[1] = kind;
    for (int i = 0; i < 8; i++)
        out[2 + i] = (uint8_t)(counter >> (8 * i));
}

static int gcm(bool seal, const uint8_t key[32], const uint8_t *nonce, const uint8_t *aad, size_t aadLength,
               const uint8_t *in, size_t length, uint8_t *out, uint8_t *tag) {
    EVP_CIPHER_CTX *c = EVP_CIPHER_CTX_new();
    int n = 0, fin = 0, a = 0;
    bool ok = c && aadLength <= 0x7FFFFFFF &&
              EVP_CipherInit_ex(c, EVP_aes_256_gcm(), nullptr, nullptr, nullptr, seal) == 1 &&
              EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_SET_IVLEN, FC_GCM_NONCE, nullptr) == 1 &&
              EVP_CipherInit_ex(c, nullptr, nullptr, key, nonce, seal) == 1 &&
              (aadLength == 0 || EVP_CipherUpdate(c, nullptr, &a, aad, (int)aadLength) == 1) &&
              (length == 0 || EVP_CipherUpdate(c, out, &n, in, (int)length) == 1);
    if (ok && !seal)
        ok = EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_SET_TAG, FC_GCM_TAG, tag) == 1;
    ok = ok && EVP_CipherFinal_ex(c, out + n, &fin) == 1;
    if (ok && seal)
        ok = EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_GET_TAG, FC_GCM_TAG, tag) == 1;
    EVP_CIPHER_CTX_free(c);
    return ok ? n + fin : -1;
}

int fc_gcmSeal(const uint8_t key[32], const uint8_t *aad, size_t aadLength, const uint8_t *in, size_t length,
               uint8_t *out) {
    if (length > 0x7FFFFFFF - FC_GCM_OVERHEAD || RAND_bytes(out, FC_GCM_NONCE) != 1)
        return -1;
    int n = gcm(true, key, out, aad, aadLength, in, length, out + FC_GCM_NONCE, out + FC_GCM_NONCE + length);
    return n < 0 ? -1 : (int)length + FC_GCM_OVERHEAD;
}

int fc_gcmOpen(const uint8_t key[32], const uint8_t *aad, size_t aadLength, const uint8_t *in, size_t length,
               uint8_t *out) {
    if (length < FC_GCM_OVERHEAD || length > 0x7FFFFFFF)
        return -1;
    size_t body = length - FC_GCM_OVERHEAD;
    uint8_t tag[FC_GCM_TAG];
    memcpy(tag, in + FC_GCM_NONCE + body, FC_GCM_TAG);
    return gcm(false, key, in, aad, aadLength, in + FC_GCM_NONCE, body, out, tag) < 0 ? -1 : (int)body;
}
