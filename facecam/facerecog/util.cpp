// Byte helpers of the face engine.
#include "backend.h"

namespace fr {

uint32_t crc32(const uint8_t *p, size_t n, uint32_t crc) {
    crc = ~crc;
    for (size_t i = 0; i < n; i++) {
        crc ^= p[i];
        for (int k = 0; k < 8; k++)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putU32(Bytes &b, uint32_t v) {
    for (int i = 0; i < 4; i++)
        b.push_back((uint8_t)(v >> (8 * i)));
}

void putU16(Bytes &b, uint16_t v) {
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}

uint32_t Reader::u32() {
    if (!ok || n - pos < 4) {
        ok = false;
        return 0;
    }
    uint32_t v = (uint32_t)p[pos] | (uint32_t)p[pos + 1] << 8 | (uint32_t)p[pos + 2] << 16 |
                 (uint32_t)p[pos + 3] << 24;
    pos += 4;
    return v;
}

uint16_t Reader::u16() {
    if (!ok || n - pos < 2) {
        ok = false;
        return 0;
    }
    uint16_t v = (uint16_t)(p[pos] | p[pos + 1] << 8);
    pos += 2;
    return v;
}

uint8_t Reader::u8() {
    if (!ok || n - pos < 1) {
        ok = false;
        return 0;
    }
    return p[pos++];
}

bool Reader::bytes(size_t len, Bytes &out) {
    if (!ok || n - pos < len)
        return ok = false;
    out.assign(p + pos, p + pos + len);
    pos += len;
    return true;
}

bool Reader::bytes(size_t len, std::string &out) {
    if (!ok || n - pos < len)
        return ok = false;
    out.assign((const char *)p + pos, len);
    pos += len;
    return true;
}

} // namespace fr
