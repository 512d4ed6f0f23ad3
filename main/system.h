// Runtime state of term_main shared by its four threads.
//
// There is no lock in term_main: each field has one meaning and is written by
// whichever thread handles the event. Fields that several threads write or
// read are atomics (relaxed order is enough), so the program is free of data
// races while keeping that design.
#pragma once
#include <pthread.h>
#include <stdint.h>

#include <atomic>

#include "term/records.h"

template <typename T> using Shared = std::atomic<T>;

// flagControl bits
#define FLAGCTRL_SYNC_PENDING 0x0400  // stored data changed, a file-system sync is pending
#define FLAGCTRL_GUI_HELLO 0x8000     // the user interface has sent its hello (1901)

// db_errors bits
#define DBERR_USER_OPEN 0x80
#define DBERR_USER_MAIN 0x40
#define DBERR_USER_BACKUP 0x20
#define DBERR_LOG_OPEN 0x08
#define DBERR_LOG_MAIN 0x04
#define DBERR_LOG_BACKUP 0x02

struct TmSystem {
    Shared<uint32_t> user_total;
    Shared<uint32_t> admin_total;
    Shared<uint32_t> newuser_total;
    Shared<uint32_t> type23_total;
    Shared<uint32_t> face_total;
    Shared<uint32_t> card_total;
    Shared<uint32_t> face_or_card_total;
    Shared<uint32_t> face_and_card_total;
    Shared<uint32_t> flag04_total;
    Shared<uint8_t> standby_image_changed;
    char ctrl_uid[16];
    Shared<uint16_t> flagControl;
    Shared<uint16_t> eventFlags;
    Shared<uint8_t> db_errors;
    Shared<uint8_t> usbMounted;
    Shared<uint8_t> usbFolderFound;
    Shared<uint8_t> firmware_ready;
    uint8_t mac[6];
    TimeB6 last_user_time;
    TimeB6 last_log_time;
    Shared<int32_t> log_total;
    Shared<uint32_t> unsent_logs;
    Shared<uint32_t> unsent_images;
    Shared<int16_t> meal_count[4];
    Shared<uint32_t> mode_guiState;
    Shared<uint8_t> mode_workState;
    Shared<uint32_t> deviceError;
    Shared<uint8_t> dbfull_ticks;
    Shared<uint8_t> deviceControl;
    Shared<uint8_t> faceHold;
    Shared<uint8_t> cardHold;
    Shared<uint32_t> menuState;
    Shared<uint8_t> authDisplay;
    Shared<uint32_t> modeKey;
    Shared<uint8_t> menu_sequence;
    Shared<uint8_t> update_percent;
    Shared<uint8_t> lastWorkState;
    Shared<uint16_t> netPending;
    Shared<uint8_t> buttonState;   // attendance button state, 255 at start
};

struct WdTimer {
    uint16_t check_ticks;
    uint16_t beat_ticks;
    uint16_t attendance_ticks;
    Shared<uint16_t> reply_ticks[4];
    uint16_t queue_ticks;
};

extern Shared<int> g_running;
extern TmSystem g_tmSystem;
extern WdTimer g_wdTimer;

// Zeroes g_tmSystem and sets its start values.
void initialSystemVariable(void);
