// Records of the face camera daemon: the face box and enrolment record that
// term_facecam sends with 1401 and 1402 and term_main forwards to the screen.
#pragma once
#include <stddef.h>
#include <stdint.h>

#define TRESULT_SIZE 136
#define TRESULT_UID_MAX 32

typedef struct tResult {
    int32_t x;          // 0   face box on the 480 x 682 preview
    int32_t y;          // 4
    int32_t w;          // 8
    int32_t h;          // 12
    uint8_t rsv16[88];  // 16  zero
    char uid[32];       // 104 id of an already enrolled face (1401 p2 6 only)
} tResult;

#ifdef __cplusplus
static_assert(sizeof(tResult) == TRESULT_SIZE, "tResult layout");
static_assert(offsetof(tResult, y) == 4 && offsetof(tResult, w) == 8 &&
              offsetof(tResult, h) == 12 && offsetof(tResult, rsv16) == 16 &&
              offsetof(tResult, uid) == 104, "tResult layout");
#endif

// Face settings of 2401: settings bytes 62, 63, 64, 114, 65, 66.
#define FACE_CONFIG_SIZE 6
