// Shared by the fuzz targets: they run only on a simulated board of their own
// (TERM_ROOT set by scripts/fuzz.sh, inside sim/sandbox), never on the host's
// own paths.
#pragma once
#include <stdio.h>
#include <stdlib.h>

#include <string.h>

#include <string>

#include "term/records.h"

namespace fuzz {

inline void requireBoard(const char *target) {
    const char *root = getenv("TERM_ROOT");
    if (!root || !*root || std::string(root) == "/") {
        fprintf(stderr, "%s: TERM_ROOT must name a simulated board (run it through scripts/fuzz.sh)\n", target);
        exit(2);
    }
}

// A queue message as a daemon's receive leaves it: the bytes after the
// mtype word, at most what the buffer holds; returns how many arrived.
inline int packet(MsgQPacket *pkt, long mtype, const uint8_t *data, size_t size, size_t want) {
    memset(pkt, 0, sizeof *pkt);
    pkt->mtype = (int32_t)mtype;
    size_t room = sizeof *pkt - sizeof pkt->mtype;
    size_t got = size < want ? size : want;
    if (got > room)
        got = room;
    memcpy(reinterpret_cast<uint8_t *>(pkt) + sizeof pkt->mtype, data, got);
    return (int)got;
}

inline uint16_t le16(const uint8_t *b) { return (uint16_t)(b[0] | (b[1] << 8)); }

} // namespace fuzz
