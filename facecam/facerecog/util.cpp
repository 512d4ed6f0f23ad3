// Byte helpers of the face engine.
#include "backend.h"
#include "term/crypto.h"

namespace fr {

uint32_t crc32(const uint8_t *p, size_t n) { return crc32_ieee(p, n); }

// Every template of every person, in name order: the first to reach the best
// similarity wins, so among equals the smallest name.
bool Backend::identify(const Face &face, const Bytes &probe, const Persons &persons,
                       const std::string *&who, int &best) {
    best = -1;
    who = nullptr;
    for (auto &p : persons) {
        for (auto &t : p.second.templates) {
            int s = similarity(face, probe, t);
            if (s > best) {
                best = s;
                who = &p.first;
            }
        }
    }
    return who != nullptr;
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

const uint8_t *Reader::view(size_t len) {
    if (!ok || n - pos < len) {
        ok = false;
        return nullptr;
    }
    const uint8_t *v = p + pos;
    pos += len;
    return v;
}

bool Reader::bytes(size_t len, std::string &out) {
    if (!ok || n - pos < len)
        return ok = false;
    out.assign((const char *)p + pos, len);
    pos += len;
    return true;
}

} // namespace fr
