// User records: the in-memory table entry (also the queue payload that
// term_facecam receives) and the stored form with its registration time.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "term/rec_time.h"

#define USER_MAX 10000

// MARK values of a user row.
#define USER_MARK_SENT 0      // known to the management server
#define USER_MARK_NEW 1       // new or changed, not yet sent
#define USER_MARK_DELETED 254 // deleted, row kept until erased
#define USER_MARK_LIMIT 160   // rows with MARK at or above this are not users

// TYPE values.
#define USER_TYPE_GENERAL 22
#define USER_TYPE_RESTRICTED 23

// FLAG_USER bits.
#define USERFLAG_ADMIN 0x80
#define USERFLAG_FACE 0x01
#define USERFLAG_CARD 0x08
#define USERFLAG_FACE_AND_CARD 0x20
#define USERFLAG_CUSTOMER 0x10
#define USERFLAG_LEVEL 0x04

#define USER_CARD_TYPE_NONE 52  // '4': no card

// The access and face blob `vx` (stored as the VX column).
typedef struct UserVx {
    uint8_t reserved0;
    uint8_t timeRule;          // 0 any time; otherwise windows / expiry apply
    uint8_t dayWindows[7];     // windows per weekday, Monday first
    uint8_t windows[7][10][4]; // [day][window] start h, start m, end h, end m
    uint8_t expiry[5];         // year % 100, month, day, hour, minute
    uint8_t reserved294;
    struct {
        uint8_t thresholdValue; // the user's own face-match threshold
    } personalInfo;
    uint8_t rest[56];          // byte 303 (rest[7]) is a working byte of copies
} UserVx;

// Table entry, 476 bytes.
typedef struct DbUserMin {
    int32_t NO;            // USER_T row number; 0 not yet stored
    char UID[16];          // NUL-padded, not necessarily terminated
    uint8_t UID_TYPE;
    uint8_t MARK;
    uint8_t TYPE;
    uint8_t FLAG_USER;
    uint16_t autoId;       // 1..10,000, stored as FACE_COUNT
    char CARD[16];         // 11 upper-case hex characters, NUL-padded
    uint8_t CARD_TYPE;     // ASCII digit
    uint8_t reserved43;
    char NAME[16];
    char IMAGE[32];
    char eventPhoto[32];   // photo of the current event; never stored
    UserVx vx;
} DbUserMin;

// Stored form, 484 bytes: the first 124 bytes of DbUserMin, REGTIME, vx.
typedef struct DbUserRec {
    int32_t NO;
    char UID[16];
    uint8_t UID_TYPE;
    uint8_t MARK;
    uint8_t TYPE;
    uint8_t FLAG_USER;
    uint16_t autoId;
    char CARD[16];
    uint8_t CARD_TYPE;
    uint8_t reserved43;
    char NAME[16];
    char IMAGE[32];
    char eventPhoto[32];
    TimeB8 regtime;        // a zero year means "now" to the writer
    UserVx vx;
} DbUserRec;

#ifdef __cplusplus
static_assert(sizeof(UserVx) == 352, "UserVx layout");
static_assert(offsetof(UserVx, timeRule) == 1 && offsetof(UserVx, dayWindows) == 2 &&
              offsetof(UserVx, windows) == 9 && offsetof(UserVx, expiry) == 289 &&
              offsetof(UserVx, personalInfo) == 295 && offsetof(UserVx, rest) == 296,
              "UserVx layout");
static_assert(sizeof(DbUserMin) == 476, "DbUserMin layout");
static_assert(offsetof(DbUserMin, UID) == 4 && offsetof(DbUserMin, UID_TYPE) == 20 &&
              offsetof(DbUserMin, MARK) == 21 && offsetof(DbUserMin, TYPE) == 22 &&
              offsetof(DbUserMin, FLAG_USER) == 23 && offsetof(DbUserMin, autoId) == 24 &&
              offsetof(DbUserMin, CARD) == 26 && offsetof(DbUserMin, CARD_TYPE) == 42 &&
              offsetof(DbUserMin, NAME) == 44 && offsetof(DbUserMin, IMAGE) == 60 &&
              offsetof(DbUserMin, eventPhoto) == 92 && offsetof(DbUserMin, vx) == 124,
              "DbUserMin layout");
static_assert(sizeof(DbUserRec) == 484, "DbUserRec layout");
static_assert(offsetof(DbUserRec, UID) == 4 && offsetof(DbUserRec, MARK) == 21 &&
              offsetof(DbUserRec, autoId) == 24 && offsetof(DbUserRec, CARD) == 26 &&
              offsetof(DbUserRec, CARD_TYPE) == 42 && offsetof(DbUserRec, NAME) == 44 &&
              offsetof(DbUserRec, IMAGE) == 60 && offsetof(DbUserRec, eventPhoto) == 92 &&
              offsetof(DbUserRec, regtime) == 124 && offsetof(DbUserRec, vx) == 132,
              "DbUserRec layout");
#endif
