// Checksums and the kernel AES wrappers; SEED is in seed.cpp.
#include "term/crypto.h"

#include <errno.h>
#include <linux/if_alg.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <mutex>

namespace {

constexpr std::array<uint32_t, 256> makeCrc32Table() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        t[i] = c;
    }
    return t;
}
constexpr std::array<uint32_t, 256> kCrc32 = makeCrc32Table();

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

uint32_t crc32k(uint32_t crc, const void *data, size_t length) {
    const uint8_t *p = static_cast<const uint8_t *>(data);
    if (!p)
        return crc;
    for (size_t i = 0; i < length; ++i)
        crc = kCrc32[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

uint32_t crc32(const void *data, size_t length) {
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
