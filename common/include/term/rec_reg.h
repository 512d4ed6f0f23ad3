// Records of user registration on the GUI link: the user being enrolled or
// edited, and the user counters.
#pragma once
#include <stddef.h>
#include <stdint.h>

// The user being enrolled or edited (486 bytes).
#define GUI_USER_SIZE 486
typedef struct _gui_user_ {
    uint8_t level;        // 0 general, 1 administrator, other visitor (answers: 2)
    uint8_t method;       // 0 card, 1 face, 2 face or card, 3 face and card, 4 face and customer number
    uint8_t accessRight;  // not 0: TYPE 23, 0: TYPE 22
    uint8_t rsv3;         // the administrator list puts UID_TYPE here
    uint8_t autoIdLow;    // answers only
    uint8_t UID_TYPE;     // answers only
    char UID[16];
    char UID2[16];        // a change: the previous id; answers repeat the id here
    char IMAGE[32];       // enrolment photo name
    uint8_t rsv70[32];
    char NAME[16];        // network registration only
    char CARD[16];        // network registration only
    uint8_t vx[352];      // network registration only: image of the user's vx blob
} _gui_user_;

// The user counters (answer 2933): nine counters and a zero word.
#define USER_COUNT_SIZE 40
typedef struct USER_COUNT {
    int32_t user_total;
    int32_t admin_total;
    int32_t newuser_total;
    int32_t type23_total;
    int32_t face_total;
    int32_t card_total;
    int32_t face_or_card_total;
    int32_t face_and_card_total;
    int32_t flag04_total;
    int32_t zero;
} USER_COUNT;

#ifdef __cplusplus
static_assert(sizeof(_gui_user_) == GUI_USER_SIZE, "_gui_user_ layout");
static_assert(offsetof(_gui_user_, method) == 1 && offsetof(_gui_user_, accessRight) == 2 &&
              offsetof(_gui_user_, autoIdLow) == 4 && offsetof(_gui_user_, UID_TYPE) == 5 &&
              offsetof(_gui_user_, UID) == 6 && offsetof(_gui_user_, UID2) == 22 &&
              offsetof(_gui_user_, IMAGE) == 38 && offsetof(_gui_user_, rsv70) == 70 &&
              offsetof(_gui_user_, NAME) == 102 && offsetof(_gui_user_, CARD) == 118 &&
              offsetof(_gui_user_, vx) == 134, "_gui_user_ layout");
static_assert(sizeof(USER_COUNT) == USER_COUNT_SIZE, "USER_COUNT layout");
static_assert(offsetof(USER_COUNT, flag04_total) == 32 && offsetof(USER_COUNT, zero) == 36, "USER_COUNT layout");
#endif
