// The scene stamp that the host camera writes into its frames for the
// scripted face engine: "SCN#" and the scene number (little-endian), eight
// luminance bytes at the start of the engine image's first row.
#pragma once
#include <stdint.h>
#include <string.h>

#define FR_STAMP_LEN 8

static inline void fr_writeSceneStamp(uint8_t *row, uint32_t scene) {
    memcpy(row, "SCN#", 4);
    for (int i = 0; i < 4; i++)
        row[4 + i] = (uint8_t)(scene >> (8 * i));
}

static inline int fr_readSceneStamp(const uint8_t *row, uint32_t *scene) {
    if (memcmp(row, "SCN#", 4) != 0)
        return 0;
    *scene = (uint32_t)row[4] | (uint32_t)row[5] << 8 | (uint32_t)row[6] << 16 |
             (uint32_t)row[7] << 24;
    return 1;
}
