// Payloads that term_io sends and receives.
#pragma once
#include <stddef.h>
#include <stdint.h>

// ---- Card event 1201 (mtype 100, server queue) -----------------------------
// The reader's ISO/IEC 14443 type A target in its packed little-endian form,
// followed by one zero byte. Built field by field at these offsets.
#define IO_CARD_LEN 284
#define IO_CARD_ATQA 0        // 2 bytes, SENS_RES as the reader gives them
#define IO_CARD_SAK 2         // 1 byte, SEL_RES
#define IO_CARD_UID_LEN 3     // u32: 4, 7 or 10
#define IO_CARD_UID 7         // 10 bytes, first byte first, zero beyond the length
#define IO_CARD_UID_MAX 10
#define IO_CARD_ATS_LEN 17    // u32, 0 without ATS
#define IO_CARD_ATS 21        // 254 bytes
#define IO_CARD_ATS_MAX 254
#define IO_CARD_MODULATION 275  // u32, 1 = ISO/IEC 14443 A
#define IO_CARD_BAUD 279      // u32, 1 = 106 kbit/s
#define IO_CARD_PAD 283       // 1 byte, 0

typedef struct __attribute__((packed)) IoCardRecord {
    uint8_t atqa[2];
    uint8_t sak;
    uint32_t uidLen;
    uint8_t uid[IO_CARD_UID_MAX];
    uint32_t atsLen;
    uint8_t ats[IO_CARD_ATS_MAX];
    uint32_t modulation;
    uint32_t baud;
    uint8_t pad;
} IoCardRecord;

// ---- Event configuration 2101 -----------------------------------------------
#define IO_EVENT_LEN 18
#define IO_EV_NO_OPEN_WINDOW 0   // 0: the open window of bytes 2-5 applies
#define IO_EV_NO_LOCK_WINDOW 1   // 0: the lock window of bytes 6-9 applies
#define IO_EV_OPEN_WINDOW 2      // start hour, start minute, end hour, end minute
#define IO_EV_LOCK_WINDOW 6
#define IO_EV_PULSE_SECONDS 10   // 0: one 100 ms tick
#define IO_EV_DOOR_ON 11
#define IO_EV_RELAY_MODE 12      // 0 none, 1 normally open, 2 normally closed
#define IO_EV_CONTROLLER 13
#define IO_EV_LCD_STATE 14       // owned by term_io: bit 0 LCD asleep
#define IO_EV_PRESENCE_WAKE 15   // 1: a person near wakes the LCD
#define IO_EV_SPARE 16
#define IO_EV_TAMPER 17          // 1: the tamper input is watched

// ---- Audio pattern 2109 -------------------------------------------------------
#define IO_AUDIO_PATTERN_LEN 6
#define IO_AP_MODE 3
#define IO_AP_ITEM 4
#define IO_AP_REPEAT 5

#ifdef __cplusplus
static_assert(sizeof(IoCardRecord) == IO_CARD_LEN, "card record size");
static_assert(offsetof(IoCardRecord, atqa) == IO_CARD_ATQA, "card ATQA");
static_assert(offsetof(IoCardRecord, sak) == IO_CARD_SAK, "card SAK");
static_assert(offsetof(IoCardRecord, uidLen) == IO_CARD_UID_LEN, "card UID length");
static_assert(offsetof(IoCardRecord, uid) == IO_CARD_UID, "card UID");
static_assert(offsetof(IoCardRecord, atsLen) == IO_CARD_ATS_LEN, "card ATS length");
static_assert(offsetof(IoCardRecord, ats) == IO_CARD_ATS, "card ATS");
static_assert(offsetof(IoCardRecord, modulation) == IO_CARD_MODULATION, "card modulation");
static_assert(offsetof(IoCardRecord, baud) == IO_CARD_BAUD, "card baud rate");
static_assert(offsetof(IoCardRecord, pad) == IO_CARD_PAD, "card pad");
#endif
