// SEED block cipher (128-bit key, 16 rounds) with CBC and PKCS#5 padding.
//
// The S-boxes are built from their algebraic definition: S1(x) = A1 * x^247
// + 169 and S2(x) = A2 * x^251 + 56 over GF(2^8) with the polynomial
// x^8 + x^6 + x^5 + x + 1, A1 and A2 given by their columns (the images of
// the eight basis bytes). The four SS tables fold in the masks of G.
#include <stdio.h>
#include <string.h>

#include <array>
#include <mutex>
#include <vector>

#include "term/crypto.h"

namespace {

constexpr uint8_t gfMul(uint8_t a, uint8_t b) {
    unsigned r = 0, x = a;
    while (b) {
        if (b & 1)
            r ^= x;
        b >>= 1;
        x <<= 1;
        if (x & 0x100)
            x ^= 0x163;
    }
    return (uint8_t)r;
}

constexpr uint8_t gfPow(uint8_t a, unsigned e) {
    uint8_t r = 1;
    while (e) {
        if (e & 1)
            r = gfMul(r, a);
        a = gfMul(a, a);
        e >>= 1;
    }
    return r;
}

constexpr uint8_t affine(const uint8_t cols[8], uint8_t v) {
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (v >> i & 1)
            r ^= cols[i];
    return r;
}

constexpr uint8_t kA1[8] = {0x2C, 0xD0, 0x69, 0xC2, 0x41, 0x44, 0x58, 0xE2};
constexpr uint8_t kA2[8] = {0xD0, 0x2A, 0xE1, 0x2C, 0x21, 0x30, 0xA2, 0x6C};
constexpr uint8_t m0 = 0xFC, m1 = 0xF3, m2 = 0xCF, m3 = 0x3F;

struct Tables {
    uint32_t ss[4][256];
};

constexpr Tables makeTables() {
    Tables t{};
    for (unsigned x = 0; x < 256; ++x) {
        uint32_t s1 = (uint8_t)(affine(kA1, gfPow((uint8_t)x, 247)) ^ 169);
        uint32_t s2 = (uint8_t)(affine(kA2, gfPow((uint8_t)x, 251)) ^ 56);
        // Bytes of G's result, most significant first (Z3, Z2, Z1, Z0).
        t.ss[0][x] = (s1 & m3) << 24 | (s1 & m2) << 16 | (s1 & m1) << 8 | (s1 & m0);
        t.ss[1][x] = (s2 & m0) << 24 | (s2 & m3) << 16 | (s2 & m2) << 8 | (s2 & m1);
        t.ss[2][x] = (s1 & m1) << 24 | (s1 & m0) << 16 | (s1 & m3) << 8 | (s1 & m2);
        t.ss[3][x] = (s2 & m2) << 24 | (s2 & m1) << 16 | (s2 & m0) << 8 | (s2 & m3);
    }
    return t;
}

constexpr Tables kT = makeTables();

inline uint32_t G(uint32_t x) {
    return kT.ss[0][x & 0xFF] ^ kT.ss[1][(x >> 8) & 0xFF] ^ kT.ss[2][(x >> 16) & 0xFF] ^
           kT.ss[3][x >> 24];
}

inline uint32_t load(const uint8_t *p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

inline void store(uint8_t *p, uint32_t v) {
    p[0] = (uint8_t)(v >> 24);
    p[1] = (uint8_t)(v >> 16);
    p[2] = (uint8_t)(v >> 8);
    p[3] = (uint8_t)v;
}

// One round: (L0, L1) ^= F(K, R0, R1).
inline void round(uint32_t &l0, uint32_t &l1, uint32_t r0, uint32_t r1, const uint32_t *k) {
    uint32_t c = r0 ^ k[0];
    uint32_t d = r1 ^ k[1];
    d ^= c;
    d = G(d);
    c += d;
    c = G(c);
    d += c;
    d = G(d);
    c += d;
    l0 ^= c;
    l1 ^= d;
}

void crypt(const uint32_t rk[32], const uint8_t in[16], uint8_t out[16], bool decrypt) {
    uint32_t l0 = load(in), l1 = load(in + 4), r0 = load(in + 8), r1 = load(in + 12);
    for (int i = 0; i < 16; i += 2) {
        int a = decrypt ? 15 - i : i;
        int b = decrypt ? 14 - i : i + 1;
        round(l0, l1, r0, r1, rk + 2 * a);
        round(r0, r1, l0, l1, rk + 2 * b);
    }
    store(out, r0);
    store(out + 4, r1);
    store(out + 8, l0);
    store(out + 12, l1);
}

std::mutex g_keyLock;
uint32_t g_roundKey[32];

void wipe(void *p, size_t n) {
    volatile uint8_t *v = static_cast<volatile uint8_t *>(p);
    while (n--)
        *v++ = 0;
}

// ---- Default material (settings; these are the defaults) -------------------
// The one place of the built-in defaults. A program replaces them at start
// from its settings with SEED_SetDefault.
constexpr uint8_t kDefaultIv[16] = {0x4B, 0x54, 0x52, 0x31, 0x2D, 0x49, 0x56, 0x2D,
                                    0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x31};
constexpr uint8_t kDefaultKey[16] = {0x4B, 0x54, 0x52, 0x31, 0x2D, 0x4B, 0x45, 0x59,
                                     0x2D, 0x47, 0x45, 0x4E, 0x45, 0x52, 0x41, 0x4C};
constexpr uint8_t kDefaultCardKey[16] = {0x4B, 0x54, 0x52, 0x31, 0x2D, 0x4B, 0x45, 0x59,
                                         0x2D, 0x43, 0x41, 0x52, 0x44, 0x44, 0x41, 0x54};
constexpr uint8_t kDefaultCardObj[26] = {'K',  'T',  'R',  '1',  'C',  'A',  'R',  'D',  ' ',
                                         ' ',  0x4B, 0x54, 0x52, 0x31, 0x2D, 0x4B, 0x45, 0x59,
                                         0x2D, 0x43, 0x41, 0x52, 0x44, 0x4F, 0x42, 0x4A};

struct Material {
    uint8_t iv[16];
    uint8_t key[16];
    uint8_t cardKey[16];
    uint8_t cardObj[26];
};

Material &material() {
    static Material m = [] {
        Material x;
        memcpy(x.iv, kDefaultIv, 16);
        memcpy(x.key, kDefaultKey, 16);
        memcpy(x.cardKey, kDefaultCardKey, 16);
        memcpy(x.cardObj, kDefaultCardObj, 26);
        return x;
    }();
    return m;
}

uint8_t *item(int kind) {
    Material &m = material();
    switch (kind) {
    case SEED_DEFAULT_IV:
        return m.iv;
    case SEED_DEFAULT_KEY:
        return m.key;
    case SEED_DEFAULT_CARD_KEY:
        return m.cardKey;
    case SEED_DEFAULT_CARD_OBJ:
        return m.cardObj;
    default:
        return nullptr;
    }
}

} // namespace

extern "C" {

void SEED_KeySchedule(uint32_t rk[32], const uint8_t key[16]) {
    uint32_t k0 = load(key), k1 = load(key + 4), k2 = load(key + 8), k3 = load(key + 12);
    uint32_t kc = 0x9E3779B9u;
    for (int i = 0; i < 16; ++i) {
        rk[2 * i] = G(k0 + k2 - kc);
        rk[2 * i + 1] = G(k1 - k3 + kc);
        if (i % 2 == 0) {  // rounds 1, 3, 5...: (K0 || K1) rotated right by 8
            uint32_t t = k0;
            k0 = (k0 >> 8) | (k1 << 24);
            k1 = (k1 >> 8) | (t << 24);
        } else {           // rounds 2, 4, 6...: (K2 || K3) rotated left by 8
            uint32_t t = k2;
            k2 = (k2 << 8) | (k3 >> 24);
            k3 = (k3 << 8) | (t >> 24);
        }
        kc = (kc << 1) | (kc >> 31);
    }
}

void SEED_EncryptBlock(const uint32_t rk[32], const uint8_t in[16], uint8_t out[16]) {
    crypt(rk, in, out, false);
}

void SEED_DecryptBlock(const uint32_t rk[32], const uint8_t in[16], uint8_t out[16]) {
    crypt(rk, in, out, true);
}

void SEED_CBC_ROUNDKEY(const uint8_t key[16]) {
    if (!key)
        return;
    std::lock_guard<std::mutex> lock(g_keyLock);
    SEED_KeySchedule(g_roundKey, key);
}

int SEED_CBC_PKCS5_ENCRYPT(const uint8_t iv[16], const uint8_t *data, int length, uint8_t *out) {
    if (!iv || !out || length < 0 || (length > 0 && !data))
        return 0;
    uint32_t rk[32];
    {
        std::lock_guard<std::mutex> lock(g_keyLock);
        memcpy(rk, g_roundKey, sizeof rk);
    }
    int pad = SEED_BLOCK - length % SEED_BLOCK;
    int total = length + pad;
    uint8_t chain[16], block[16];
    memcpy(chain, iv, 16);
    for (int off = 0; off < total; off += SEED_BLOCK) {
        for (int i = 0; i < SEED_BLOCK; ++i) {
            int at = off + i;
            uint8_t b = at < length ? data[at] : (uint8_t)pad;
            block[i] = b ^ chain[i];
        }
        crypt(rk, block, chain, false);
        memcpy(out + off, chain, 16);
    }
    wipe(block, sizeof block);
    wipe(rk, sizeof rk);
    return total;
}

int SEED_CBC_PKCS5_DECRYPT(const uint8_t iv[16], const uint8_t *data, int length, uint8_t *out) {
    // Only whole blocks: a partial block would mean reading past the input.
    if (!iv || !data || !out || length <= 0 || length % SEED_BLOCK != 0)
        return 0;
    uint32_t rk[32];
    {
        std::lock_guard<std::mutex> lock(g_keyLock);
        memcpy(rk, g_roundKey, sizeof rk);
    }
    std::vector<uint8_t> plain((size_t)length);
    uint8_t chain[16];
    memcpy(chain, iv, 16);
    for (int off = 0; off < length; off += SEED_BLOCK) {
        crypt(rk, data + off, &plain[(size_t)off], true);
        for (int i = 0; i < SEED_BLOCK; ++i)
            plain[(size_t)off + i] ^= chain[i];
        memcpy(chain, data + off, 16);
    }
    wipe(rk, sizeof rk);
    int pad = plain[(size_t)length - 1];
    int n = 0;
    if (pad >= 1 && pad <= SEED_BLOCK) {
        n = length - pad;
        memcpy(out, plain.data(), (size_t)n);
    }
    wipe(plain.data(), plain.size());
    return n;
}

int SEED_DefaultSize(int kind) {
    if (kind == SEED_DEFAULT_CARD_OBJ)
        return 26;
    return item(kind) ? 16 : 0;
}

int SEED_GetDefault(int kind, uint8_t *out, size_t size) {
    std::lock_guard<std::mutex> lock(g_keyLock);
    uint8_t *p = item(kind);
    size_t n = (size_t)SEED_DefaultSize(kind);
    if (!p || !out || size < n)
        return -1;
    memcpy(out, p, n);
    return 0;
}

int SEED_SetDefault(int kind, const uint8_t *bytes, size_t length) {
    std::lock_guard<std::mutex> lock(g_keyLock);
    uint8_t *p = item(kind);
    if (!p || !bytes || length != (size_t)SEED_DefaultSize(kind))
        return -1;
    memcpy(p, bytes, length);
    return 0;
}

} // extern "C"
