#include "term/crypto.h"

#include <dlfcn.h>
#include <string.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct CrcCase {
    std::string text;
    uint32_t crc;
};

TEST(Crc32, KnownVectors) {
    const CrcCase cases[] = {
        {"123456789", 0xCBF43926u},
        {"", 0u},
        {"a", 0xE8B7BE43u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const auto &c : cases)
        EXPECT_EQ(crc32(c.text.data(), c.text.size()), c.crc) << c.text;
}

// Values the stored files already carry (a settings record, a template, a
// gallery): longer buffers at odd starts, pinned and checked bit by bit.
uint32_t crc32Bitwise(const uint8_t *p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; i++) {
        c ^= p[i];
        for (int k = 0; k < 8; k++)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

TEST(Crc32, StoredValuesStayTheSame) {
    struct Case {
        size_t size, mul, add, start, length;
        uint32_t crc;
    } cases[] = {
        {352, 7, 3, 0, 352, 0x52596FB8u},            // a settings record
        {1 << 20, 131, 7, 0, 1 << 20, 0xCC7A0791u},  // a large gallery
        {1 << 20, 131, 7, 5, 100003, 0x6B8C4D7Cu},   // unaligned start and length
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> b(c.size);
        for (size_t i = 0; i < b.size(); i++)
            b[i] = (uint8_t)(i * c.mul + c.add);
        EXPECT_EQ(crc32(b.data() + c.start, c.length), c.crc) << c.size;
        EXPECT_EQ(crc32_ieee(b.data() + c.start, c.length), crc32Bitwise(b.data() + c.start, c.length));
        uint32_t run = crc32k(0xFFFFFFFFu, b.data() + c.start, c.length / 3);
        run = crc32k(run, b.data() + c.start + c.length / 3, c.length - c.length / 3);
        EXPECT_EQ(run ^ 0xFFFFFFFFu, c.crc);
    }
    EXPECT_EQ(crc32k(0x12345678u, nullptr, 10), 0x12345678u);
}

TEST(Crc32, LibraryLeavesZlibsNameFree) {
    // zlib calls its own crc32 from inside; the library must not export one.
    void *lib = dlopen("libterm_common.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    // The library computes with zlib, so the name may be found, but in zlib.
    if (void *sym = dlsym(lib, "crc32")) {
        Dl_info where{};
        ASSERT_NE(dladdr(sym, &where), 0);
        EXPECT_EQ(strstr(where.dli_fname, "libterm_common"), nullptr) << where.dli_fname;
    }
    EXPECT_NE(dlsym(lib, "crc32_ieee"), nullptr);
    dlclose(lib);
}

TEST(Crc32, ContinuedOverPiecesEqualsWhole) {
    const std::string a = "12345", b = "6789";
    uint32_t run = crc32k(0xFFFFFFFFu, a.data(), a.size());
    run = crc32k(run, b.data(), b.size());
    EXPECT_EQ(run ^ 0xFFFFFFFFu, 0xCBF43926u);
}

TEST(Crc16, X25CheckValue) {
    const std::string s = "123456789";
    const uint8_t *d = reinterpret_cast<const uint8_t *>(s.data());
    EXPECT_EQ(calcCRC16(d, 9), 0x906E);
    EXPECT_EQ(calcCRC16(d, 0), 0xFFFF);
    EXPECT_EQ(calcCRC16(d, -3), 0xFFFF);

    uint8_t out[2] = {0, 0};
    EXPECT_EQ(t4_cnt_make_crc(9, 0, d, out), 0x906E);
    EXPECT_EQ(out[0], 0x90);
    EXPECT_EQ(out[1], 0x6E);
    // The extra step equals the CRC of the data followed by its first byte.
    const std::string s2 = s + s[0];
    EXPECT_EQ(t4_cnt_make_crc(9, 1, d, out),
              calcCRC16(reinterpret_cast<const uint8_t *>(s2.data()), 10));
}

TEST(Lrc, XorAndLengthModulo) {
    const uint8_t three[] = {0x01, 0x02, 0x04};
    EXPECT_EQ(makeLrc(three, 3), 0x07);
    EXPECT_EQ(makeLrc8(three, 3), 0x07);
    EXPECT_EQ(makeLrc(three, 0), 0x00);

    std::vector<uint8_t> big(257, 0x00);
    big[0] = 0x5A;
    big[255] = 0x11;
    big[256] = 0x22;
    EXPECT_EQ(makeLrc(big.data(), 256), 0x5A ^ 0x11);  // all 256 bytes
    EXPECT_EQ(makeLrc(big.data(), 257), 0x5A);         // counts as 1
}

} // namespace

namespace {

std::vector<uint8_t> hex(const std::string &s) {
    std::vector<uint8_t> v;
    for (size_t i = 0; i + 1 < s.size(); i += 2)
        v.push_back((uint8_t)std::stoul(s.substr(i, 2), nullptr, 16));
    return v;
}

struct SeedVector {
    const char *key, *plain, *cipher;
};

// The four known-answer vectors of the SEED definition.
const SeedVector kSeedVectors[] = {
    {"00000000000000000000000000000000", "000102030405060708090A0B0C0D0E0F",
     "5EBAC6E0054E166819AFF1CC6D346CDB"},
    {"000102030405060708090A0B0C0D0E0F", "00000000000000000000000000000000",
     "C11F22F20140505084483597E4370F43"},
    {"4706480851E61BE85D74BFB3FD956185", "83A2F8A288641FB9A4E9A5CC2F131C7D",
     "EE54D13EBCAE706D226BC3142CD40D4A"},
    {"28DBC3BC49FFD87DCFA509B11D422BE7", "B41E6BE2EBA84A148E2EED84593C5EC7",
     "9B9B7BFCD1813CB95D0B3618F40F5122"},
};

TEST(Seed, KnownAnswerBlocks) {
    for (const auto &v : kSeedVectors) {
        auto key = hex(v.key), plain = hex(v.plain), cipher = hex(v.cipher);
        uint32_t rk[32];
        SEED_KeySchedule(rk, key.data());
        uint8_t out[16];
        SEED_EncryptBlock(rk, plain.data(), out);
        EXPECT_EQ(std::vector<uint8_t>(out, out + 16), cipher) << v.key;
        SEED_DecryptBlock(rk, cipher.data(), out);
        EXPECT_EQ(std::vector<uint8_t>(out, out + 16), plain) << v.key;
    }
}

TEST(Seed, CbcOfOneBlockWithZeroIvIsTheBlockCipher) {
    // With a zero IV the first CBC block is the plain block cipher.
    const auto &v = kSeedVectors[2];
    auto key = hex(v.key), plain = hex(v.plain), cipher = hex(v.cipher);
    const uint8_t iv[16] = {0};
    SEED_CBC_ROUNDKEY(key.data());
    uint8_t out[32];
    ASSERT_EQ(SEED_CBC_PKCS5_ENCRYPT(iv, plain.data(), 16, out), 32);  // a full padding block
    EXPECT_EQ(std::vector<uint8_t>(out, out + 16), cipher);
    // The padding block: sixteen 0x10 bytes chained with the first block.
    uint8_t pad[16], expect[16];
    for (int i = 0; i < 16; ++i)
        pad[i] = (uint8_t)(0x10 ^ out[i]);
    uint32_t rk[32];
    SEED_KeySchedule(rk, key.data());
    SEED_EncryptBlock(rk, pad, expect);
    EXPECT_EQ(0, memcmp(out + 16, expect, 16));
}

TEST(Seed, CbcRoundTripAndPaddingLengths) {
    const uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const uint8_t iv[16] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
                            0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF};
    SEED_CBC_ROUNDKEY(key);
    for (int len : {0, 1, 15, 16, 17, 31, 32, 100}) {
        std::vector<uint8_t> data((size_t)len);
        for (int i = 0; i < len; ++i)
            data[(size_t)i] = (uint8_t)(i * 13 + 1);
        std::vector<uint8_t> enc((size_t)len + 16, 0xEE);
        int n = SEED_CBC_PKCS5_ENCRYPT(iv, data.data(), len, enc.data());
        EXPECT_EQ(n, (len / 16 + 1) * 16) << len;
        std::vector<uint8_t> dec((size_t)n, 0xEE);
        EXPECT_EQ(SEED_CBC_PKCS5_DECRYPT(iv, enc.data(), n, dec.data()), len) << len;
        EXPECT_EQ(std::vector<uint8_t>(dec.begin(), dec.begin() + len), data) << len;
    }
}

TEST(Seed, DecryptRefusesBadInputWithoutOverrun) {
    const uint8_t key[16] = {9};
    const uint8_t iv[16] = {0};
    SEED_CBC_ROUNDKEY(key);
    uint32_t rk[32];
    SEED_KeySchedule(rk, key);
    // Blocks whose last plain byte is 0 or above 16: exact heap-sized buffers,
    // so the sanitizer sees any copy outside them.
    for (uint8_t last : {0x00, 0x11, 0xFF}) {
        uint8_t plain[16] = {0};
        plain[15] = last;
        std::vector<uint8_t> enc(16);
        SEED_EncryptBlock(rk, plain, enc.data());  // CBC with a zero IV
        std::vector<uint8_t> out(16, 0xEE);
        EXPECT_EQ(SEED_CBC_PKCS5_DECRYPT(iv, enc.data(), 16, out.data()), 0) << (int)last;
        EXPECT_EQ(out, std::vector<uint8_t>(16, 0xEE));
    }
    // Not whole blocks: refused, nothing read past the input.
    std::vector<uint8_t> part(20, 0x33), out(32, 0xEE);
    EXPECT_EQ(SEED_CBC_PKCS5_DECRYPT(iv, part.data(), 20, out.data()), 0);
    EXPECT_EQ(SEED_CBC_PKCS5_DECRYPT(iv, part.data(), 0, out.data()), 0);
    EXPECT_EQ(SEED_CBC_PKCS5_DECRYPT(iv, part.data(), -16, out.data()), 0);
}

TEST(Seed, DefaultMaterialIsASetting) {
    const int kinds[] = {SEED_DEFAULT_IV, SEED_DEFAULT_KEY, SEED_DEFAULT_CARD_KEY,
                         SEED_DEFAULT_CARD_OBJ};
    const int sizes[] = {16, 16, 16, 26};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(SEED_DefaultSize(kinds[i]), sizes[i]);
        std::vector<uint8_t> def((size_t)sizes[i]), now((size_t)sizes[i]);
        ASSERT_EQ(SEED_GetDefault(kinds[i], def.data(), def.size()), 0);
        std::vector<uint8_t> mine((size_t)sizes[i], (uint8_t)(0x40 + i));
        EXPECT_EQ(SEED_SetDefault(kinds[i], mine.data(), mine.size() - 1), -1);
        ASSERT_EQ(SEED_SetDefault(kinds[i], mine.data(), mine.size()), 0);
        ASSERT_EQ(SEED_GetDefault(kinds[i], now.data(), now.size()), 0);
        EXPECT_EQ(now, mine);
        EXPECT_EQ(SEED_GetDefault(kinds[i], now.data(), now.size() - 1), -1);
        ASSERT_EQ(SEED_SetDefault(kinds[i], def.data(), def.size()), 0);
    }
    uint8_t obj[26];
    SEED_GetDefault(SEED_DEFAULT_CARD_OBJ, obj, sizeof obj);
    EXPECT_EQ(obj[8], ' ');
    EXPECT_EQ(obj[9], ' ');
    EXPECT_EQ(SEED_DefaultSize(7), 0);
}

TEST(Aes, KernelCbcKnownAnswer) {
    const auto key = hex("06a9214036b8a15b512e03d534120006");
    const auto iv = hex("3dafba429d9eb430b422da802c9fac41");
    const std::string plain = "Single block msg";
    const auto cipher = hex("e353779c1079aeb82708942dbe77181a");
    uint8_t enc[16], dec[16];
    int rc = imx6_aes_cbc_encrypt(reinterpret_cast<const uint8_t *>(plain.data()), enc, 16,
                                  key.data(), iv.data(), 16);
    if (rc == -1)
        GTEST_SKIP() << "no kernel cipher sockets here";
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(std::vector<uint8_t>(enc, enc + 16), cipher);
    ASSERT_EQ(imx6_aes_cbc_decrypt(enc, dec, 16, key.data(), iv.data(), 16), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(dec), 16), plain);
    EXPECT_EQ(aes_test(), 0);
    // Not whole blocks, or a key of a wrong size: refused.
    EXPECT_EQ(imx6_aes_cbc_encrypt(enc, dec, 15, key.data(), iv.data(), 16), -2);
    EXPECT_EQ(imx6_aes_cbc_encrypt(enc, dec, 16, key.data(), iv.data(), 10), -2);
    EXPECT_EQ(make_aes_memory(17), 32);
    EXPECT_EQ(make_aes_memory(32), 32);
}

} // namespace
