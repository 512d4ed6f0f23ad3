// Checksums and the kernel AES wrappers; SEED is in seed.cpp.
#include "term/crypto.h"

#include <errno.h>
#include <linux/if_alg.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <zlib.h>

#include <mutex>

namespace {

// One reflected CCITT step (polynomial 0x1021 reversed).
inline uint16_t crc16Step(uint16_t crc, uint8_t b) {
    crc ^= b;
    for (int k = 0; k < 8; ++k)
        crc = (crc & 1) ? (uint16_t)((crc >> 1) ^ 0x8408) : (uint16_t)(crc >> 1);
    return crc;
}

uint8_t lrc(const uint8_t *data, int length) {
    if (!data || length <= 0)
        return 0;
    // Counts 1..256: a length of 256 is all 256 bytes, 257 is one byte.
    int n = ((length - 1) % 256) + 1;
    uint8_t x = 0;
    for (int i = 0; i < n; ++i)
        x ^= data[i];
    return x;
}

} // namespace

extern "C" {

// zlib's CRC-32 is the same checksum, several bytes a step; it takes and gives
// the value with the initial and final XOR applied, so they are undone here.
uint32_t crc32k(uint32_t crc, const void *data, size_t length) {
    if (!data || length == 0)
        return crc;
    return (uint32_t)crc32_z(~crc & 0xFFFFFFFFu, static_cast<const Bytef *>(data), length) ^ 0xFFFFFFFFu;
}

uint32_t crc32_ieee(const void *data, size_t length) {
    if (!data || length == 0)
        return 0;
    return crc32k(0xFFFFFFFFu, data, length) ^ 0xFFFFFFFFu;
}

uint16_t calcCRC16(const uint8_t *data, int length) {
    if (!data || length <= 0)
        return 0xFFFF;
    uint16_t crc = 0xFFFF;
    for (int i = 0; i < length; ++i)
        crc = crc16Step(crc, data[i]);
    return (uint16_t)(crc ^ 0xFFFF);
}

uint16_t t4_cnt_make_crc(int length, int extra, const uint8_t *data, uint8_t out[2]) {
    uint16_t crc = 0xFFFF;
    if (data) {
        for (int i = 0; i < length; ++i)
            crc = crc16Step(crc, data[i]);
        if (extra)
            crc = crc16Step(crc, data[0]);
    }
    crc ^= 0xFFFF;
    if (out) {
        out[0] = (uint8_t)(crc >> 8);
        out[1] = (uint8_t)(crc & 0xFF);
    }
    return crc;
}

uint8_t makeLrc(const uint8_t *data, int length) { return lrc(data, length); }
uint8_t makeLrc8(const uint8_t *data, int length) { return lrc(data, length); }

} // extern "C"

// ---- AES through the kernel's cipher sockets --------------------------------

namespace {

// One operation on "cbc(aes)". Returns 0, -1 when the cipher cannot be bound
// or keyed, -2 when the operation fails.
int aesOp(const uint8_t *in, uint8_t *out, int size, const uint8_t *key, int keyLength,
          const uint8_t *iv, bool encrypt) {
    if (!in || !out || !key || !iv || size <= 0 || size % 16 != 0 ||
        (keyLength != 16 && keyLength != 24 && keyLength != 32))
        return -2;
    int tfm = socket(AF_ALG, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (tfm < 0) {
        printf("[INFO]\t%4d:bind error:%s %s\n", __LINE__, strerror(errno), __func__);
        return -1;
    }
    struct sockaddr_alg sa;
    memset(&sa, 0, sizeof sa);
    sa.salg_family = AF_ALG;
    strcpy(reinterpret_cast<char *>(sa.salg_type), "skcipher");
    strcpy(reinterpret_cast<char *>(sa.salg_name), "cbc(aes)");
    if (bind(tfm, reinterpret_cast<struct sockaddr *>(&sa), sizeof sa) != 0 ||
        setsockopt(tfm, SOL_ALG, ALG_SET_KEY, key, (socklen_t)keyLength) != 0) {
        printf("[INFO]\t%4d:bind error:%s %s\n", __LINE__, strerror(errno), __func__);
        close(tfm);
        return -1;
    }
    int op = accept4(tfm, nullptr, nullptr, SOCK_CLOEXEC);
    if (op < 0) {
        close(tfm);
        return -2;
    }
    // The IV is always one AES block; callers pass the key length as its size.
    const size_t ivLen = 16;
    char cbuf[CMSG_SPACE(sizeof(uint32_t)) + CMSG_SPACE(sizeof(struct af_alg_iv) + 16)];
    memset(cbuf, 0, sizeof cbuf);
    struct msghdr msg;
    memset(&msg, 0, sizeof msg);
    msg.msg_control = cbuf;
    msg.msg_controllen = sizeof cbuf;
    struct cmsghdr *c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = SOL_ALG;
    c->cmsg_type = ALG_SET_OP;
    c->cmsg_len = CMSG_LEN(sizeof(uint32_t));
    uint32_t opv = encrypt ? ALG_OP_ENCRYPT : ALG_OP_DECRYPT;
    memcpy(CMSG_DATA(c), &opv, sizeof opv);
    c = CMSG_NXTHDR(&msg, c);
    c->cmsg_level = SOL_ALG;
    c->cmsg_type = ALG_SET_IV;
    c->cmsg_len = CMSG_LEN(sizeof(struct af_alg_iv) + ivLen);
    struct af_alg_iv *aiv = reinterpret_cast<struct af_alg_iv *>(CMSG_DATA(c));
    aiv->ivlen = (uint32_t)ivLen;
    memcpy(aiv->iv, iv, ivLen);
    struct iovec iov = {const_cast<uint8_t *>(in), (size_t)size};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    int rc = 0;
    if (sendmsg(op, &msg, 0) != size) {
        if (!encrypt)
            printf("[INFO]\t%4d:sendmsg got error:%d %s\n", __LINE__, errno, __func__);
        rc = -2;
    } else {
        ssize_t got = 0;
        while (got < size) {
            ssize_t r = read(op, out + got, (size_t)(size - got));
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                break;
            got += r;
        }
        if (got != size)
            rc = -2;
    }
    memset(cbuf, 0, sizeof cbuf);
    close(op);
    close(tfm);
    return rc;
}

// RFC 3602, case 1 ("Single block msg").
const uint8_t kAesKey[16] = {0x06, 0xa9, 0x21, 0x40, 0x36, 0xb8, 0xa1, 0x5b,
                             0x51, 0x2e, 0x03, 0xd5, 0x34, 0x12, 0x00, 0x06};
const uint8_t kAesIv[16] = {0x3d, 0xaf, 0xba, 0x42, 0x9d, 0x9e, 0xb4, 0x30,
                            0xb4, 0x22, 0xda, 0x80, 0x2c, 0x9f, 0xac, 0x41};
const char kAesPlain[17] = "Single block msg";
const uint8_t kAesCipher[16] = {0xe3, 0x53, 0x77, 0x9c, 0x10, 0x79, 0xae, 0xb8,
                                0x27, 0x08, 0x94, 0x2d, 0xbe, 0x77, 0x18, 0x1a};

} // namespace

extern "C" {

// Decrypted data is never printed: it may be a card key or a password.
int imx6_aes_cbc_encrypt(const uint8_t *in, uint8_t *out, int size, const uint8_t *key,
                         const uint8_t *iv, int keyLength) {
    return aesOp(in, out, size, key, keyLength, iv, true);
}

int imx6_aes_cbc_decrypt(const uint8_t *in, uint8_t *out, int size, const uint8_t *key,
                         const uint8_t *iv, int keyLength) {
    return aesOp(in, out, size, key, keyLength, iv, false);
}

int imx6_aes_ecb_encrypt(const uint8_t *in, uint8_t *out, int size, const uint8_t *key,
                         int keyLength) {
    int rc = aesOp(in, out, size, key, keyLength, key, true);
    if (rc == 0)
        dump_result(out, size);
    return rc;
}

int imx6_aes_ecb_decrypt(const uint8_t *in, uint8_t *out, int size, const uint8_t *key,
                         int keyLength) {
    return aesOp(in, out, size, key, keyLength, key, false);
}

int aes_test(void) {
    uint8_t enc[16], dec[16];
    if (imx6_aes_cbc_encrypt(reinterpret_cast<const uint8_t *>(kAesPlain), enc, 16, kAesKey,
                             kAesIv, 16) != 0)
        return -1;
    dump_result(enc, 16);
    if (imx6_aes_cbc_decrypt(enc, dec, 16, kAesKey, kAesIv, 16) != 0)
        return -1;
    bool ok = memcmp(enc, kAesCipher, 16) == 0 && memcmp(dec, kAesPlain, 16) == 0;
    printf("aes_test %s\n", ok ? "ok" : "mismatch");
    return ok ? 0 : -1;
}

void dump_result(const uint8_t *bytes, int size) {
    for (int i = 0; bytes && i < size; ++i)
        printf("%02x", bytes[i]);
    printf("\n");
}

int make_aes_memory(int length) {
    if (length <= 0)
        return 0;
    return (length + 15) / 16 * 16;
}

} // extern "C"
