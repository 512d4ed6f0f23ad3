#include "term/crypto.h"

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
