// Shared by the fuzz targets: they run only on a simulated board of their own
// (TERM_ROOT set by scripts/fuzz.sh, inside sim/sandbox), never on the host's
// own paths.
#pragma once
#include <stdio.h>
#include <stdlib.h>

#include <string>

namespace fuzz {

inline void requireBoard(const char *target) {
    const char *root = getenv("TERM_ROOT");
    if (!root || !*root || std::string(root) == "/") {
        fprintf(stderr, "%s: TERM_ROOT must name a simulated board (run it through scripts/fuzz.sh)\n", target);
        exit(2);
    }
}

inline uint16_t le16(const uint8_t *b) { return (uint16_t)(b[0] | (b[1] << 8)); }

} // namespace fuzz
