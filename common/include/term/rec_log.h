// Event-log records: the row handed to the event-log writer and the row that
// travels to the user interface and back.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "term/rec_time.h"

#define LOG_ROWS_MAX 2999999     // an insert is refused above this
#define LOG_ROWS_WARN 2999900    // the database-full warning above this
#define LOG_PHOTOS_MAX 30000     // photo rows kept before the oldest photos go
#define LOG_PHOTOS_KEEP 29900    // photo rows left after a trim
#define LOG_STATUS_PHOTO 0x02    // STATUS bit: a photo of the event is stored

// Event row, 72 bytes; bytes not named are 0.
typedef struct UserLogRow {
    int32_t NO;            // 0 for the writer; the unsent-row reader puts the NO here
    TimeB6 time;           // event time -> REGTIME
    char UID[16];          // need not be terminated
    uint8_t CARD_TYPE;
    uint8_t TYPE;
    uint8_t MODE;
    uint8_t MATCHING_TYPE;
    uint8_t reserved30[2];
    uint8_t ATT;
    char THUMB[32];        // photo name relative to the thumbnail folder
    uint8_t ATTCOUNT;
    uint8_t VX;            // the byte stored as the one-byte VX blob
    uint8_t reserved67;
    uint8_t MANAGER;
    uint8_t STATUS;
    uint8_t AUTH;
    uint8_t reserved71;
} UserLogRow;

// Log row of the GUI link, 68 bytes.
typedef struct GUI_LOGDATA {
    int32_t NO;            // in 3035 and 2044 only
    uint8_t granted;       // 1 when AUTH is 1
    uint8_t MATCHING_TYPE;
    TimeB6 time;
    uint32_t ATTCOUNT;     // in 3035 only
    uint8_t MODE;
    uint8_t photo;         // 1 when STATUS has the photo bit
    char UID[16];
    uint8_t ATT;
    char THUMB[32];
    uint8_t reserved67;
} GUI_LOGDATA;

#ifdef __cplusplus
static_assert(sizeof(UserLogRow) == 72, "UserLogRow layout");
static_assert(offsetof(UserLogRow, time) == 4 && offsetof(UserLogRow, UID) == 10 &&
              offsetof(UserLogRow, CARD_TYPE) == 26 && offsetof(UserLogRow, TYPE) == 27 &&
              offsetof(UserLogRow, MODE) == 28 && offsetof(UserLogRow, MATCHING_TYPE) == 29 &&
              offsetof(UserLogRow, ATT) == 32 && offsetof(UserLogRow, THUMB) == 33 &&
              offsetof(UserLogRow, ATTCOUNT) == 65 && offsetof(UserLogRow, VX) == 66 &&
              offsetof(UserLogRow, MANAGER) == 68 && offsetof(UserLogRow, STATUS) == 69 &&
              offsetof(UserLogRow, AUTH) == 70, "UserLogRow layout");
static_assert(sizeof(GUI_LOGDATA) == 68, "GUI_LOGDATA layout");
static_assert(offsetof(GUI_LOGDATA, granted) == 4 && offsetof(GUI_LOGDATA, MATCHING_TYPE) == 5 &&
              offsetof(GUI_LOGDATA, time) == 6 && offsetof(GUI_LOGDATA, ATTCOUNT) == 12 &&
              offsetof(GUI_LOGDATA, MODE) == 16 && offsetof(GUI_LOGDATA, photo) == 17 &&
              offsetof(GUI_LOGDATA, UID) == 18 && offsetof(GUI_LOGDATA, ATT) == 34 &&
              offsetof(GUI_LOGDATA, THUMB) == 35, "GUI_LOGDATA layout");
#endif
