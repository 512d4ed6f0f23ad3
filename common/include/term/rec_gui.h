// Records of the GUI link between term_main and term_gui.
#pragma once
#include <stddef.h>
#include <stdint.h>

#define GUI_LINK_PORT 15150
#define GUI_FRAME_START 0xC5
#define GUI_FRAME_MARKER 0x02
#define GUI_FRAME_HEADER 8
#define GUI_RING_SIZE 2048
// The largest payload a frame towards term_main carries (_gui_user_); a
// header that claims more is taken as noise.
#define GUI_PAYLOAD_MAX 486

// Frame header, little-endian, followed by len payload bytes.
typedef struct GuiFrameHeader {
    uint8_t start;    // 0xC5
    uint8_t marker;   // 0x02
    uint16_t cmd;
    uint8_t p1;
    uint8_t p2;
    uint16_t len;
} GuiFrameHeader;

// Payload of a door open (2036) that wants its answer (p1 1; the screen's own
// door opens carry none): the request's time on the monotonic clock
// (monotonicMs, i64) and its number (u32), both little-endian. term_main
// carries it out only within GUI_DOOR_MAX_AGE_MS of that time and answers
// 3037 with the number as payload and p1 GUI_DOOR_*.
#define GUI_DOOR_REQUEST_SIZE 12
#define GUI_DOOR_MAX_AGE_MS 3000
enum { GUI_DOOR_OPENED = 0, GUI_DOOR_REFUSED = 1, GUI_DOOR_TOO_LATE = 2 };

// Authentication record sent with 3010, 3029, 3031, 2931, 3034, 3036.
#define INFO_S_SIZE 140
typedef struct info_s {
    int32_t kind;        // 0 none, 1 user, 2 administrator
    int32_t NO;
    int32_t admin;
    uint8_t score[4];    // i32 match score of the face message
    int32_t TYPE;
    int32_t visitor;
    uint8_t authMethod;  // 0 card, 1 face, 2 face or card, 3 face and card, 4 face and customer number
    uint8_t MARK;
    char UID[16];
    char CARD[16];
    char IMAGE[32];
    char photo[32];
    char NAME[16];
    uint8_t reserved138[2];
} info_s;

#ifdef __cplusplus
static_assert(sizeof(GuiFrameHeader) == GUI_FRAME_HEADER, "GuiFrameHeader layout");
static_assert(offsetof(GuiFrameHeader, cmd) == 2 && offsetof(GuiFrameHeader, p1) == 4 &&
              offsetof(GuiFrameHeader, p2) == 5 && offsetof(GuiFrameHeader, len) == 6,
              "GuiFrameHeader layout");
static_assert(sizeof(info_s) == INFO_S_SIZE, "info_s layout");
static_assert(offsetof(info_s, NO) == 4 && offsetof(info_s, admin) == 8 && offsetof(info_s, score) == 12 &&
              offsetof(info_s, TYPE) == 16 && offsetof(info_s, visitor) == 20 &&
              offsetof(info_s, authMethod) == 24 && offsetof(info_s, MARK) == 25 &&
              offsetof(info_s, UID) == 26 && offsetof(info_s, CARD) == 42 && offsetof(info_s, IMAGE) == 58 &&
              offsetof(info_s, photo) == 90 && offsetof(info_s, NAME) == 122 &&
              offsetof(info_s, reserved138) == 138, "info_s layout");
#endif
