// Records of the settings and log screens on the GUI link: the settings
// snapshot _gui_menu_, the log query GUI_USERLOG and the meal counters
// MEAL_COUNT. Little-endian; every byte not named is 0.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "term/rec_time.h"

#define GUI_MENU_SIZE 380
#define GUI_USERLOG_SIZE 40
#define MEAL_COUNT_SIZE 8
#define GUI_MENU_LOG_TOTAL_MAX 3000000u

// The settings snapshot that term_main sends with 2907 and 2908. The
// comments name the settings byte each field comes from.
typedef struct _gui_menu_ {
    uint8_t configured;         //   0 1 when settings byte 248 is 1
    uint8_t rsv1;
    uint8_t adminState;         //   2 settings byte 249 (1 none, 2 some)
    uint8_t rsv3[5];
    uint32_t userCounts[9];     //   8 user, admin, new, type 23, face, card, face-or-card, face-and-card, flag 04
    uint8_t rsv44[4];
    char swVersion[30];         //  48 settings 0-29
    char swVersion2[24];        //  78 settings 30-53
    uint8_t verBytes[5];        // 102 settings 54-58
    uint8_t fixed[3];           // 107 19, 5, 3
    uint8_t thumbMode;          // 110 settings 62
    uint8_t faceLevel;          // 111 settings 63
    uint8_t faceOpts[3];        // 112 settings 64-66
    uint8_t rsv115[5];
    uint8_t screen[6];          // 120 settings 72-77
    uint8_t standbyImageChanged; // 126 runtime
    uint8_t screen2[3];         // 127 settings 78-80
    uint8_t rsv130[3];
    uint8_t sound[3];           // 133 settings 87-89
    uint8_t rsv136[5];
    uint8_t devOpts[2];         // 141 settings 95, 96
    uint8_t rsv143;
    int32_t devControllor;      // 144 settings word 100
    uint8_t devBytes[4];        // 148 settings 104-107
    uint8_t devMode;            // 152 settings 108
    uint8_t devOpts2[15];       // 153 settings 109-123
    uint8_t rsv168[3];
    uint8_t attendance[4];      // 171 settings 127-130
    uint8_t modeOpts[2];        // 175 cafeteria: 162, 163; other modes: 131, 132
    uint8_t attOpts[2];         // 177 settings 133, 134
    uint8_t attWindows[8];      // 179 settings 135-142 (two u32, unaligned)
    uint8_t windows[4][4];      // 187 cafeteria: meal windows 256-271; other modes: 143-158
    uint8_t sundayRule;         // 203 settings 159
    uint8_t noLogRefused;       // 204 settings 161
    uint8_t showMealCounts;     // 205 settings 164
    uint8_t mealOpts[5];        // 206 cafeteria only: settings 165-169
    uint8_t rsv211;
    uint32_t logTotal;          // 212 rows in the event log, at most 3,000,000
    uint32_t unsentLogs;        // 216
    uint8_t rsv220[5];
    uint8_t net[3];             // 225 settings 176-178
    uint32_t ipAddr;            // 228 settings 180-183
    uint32_t gateway;           // 232 settings 184-187
    uint32_t netmask;           // 236 settings 188-191
    uint16_t serverPort;        // 240 settings 192-193
    uint16_t webPort;           // 242 settings 194-195
    uint16_t deviceId;          // 244 settings 196-197
    uint8_t rsv246[2];
    uint32_t cloudServer;       // 248 settings 200-203
    uint8_t upnpOn;             // 252 settings 204, so a network save carries it back
    uint8_t rsv253[7];
    uint32_t ddnsServer;        // 260 settings 212-215
    char ddnsText[12];          // 264 settings 216-227, up to its NUL
    uint8_t ddnsOpts[2];        // 276 settings 230, 231
    uint16_t ddnsPort;          // 278 settings 228-229
    char company[16];           // 280 settings 232-247
    uint8_t mac[8];             // 296 MAC address, two zero bytes
    uint8_t rsv304[7];
    char adminPassword[11];     // 311 settings 285-295; the screens check it locally
    char serialId[11];          // 322 settings 296-306
    uint8_t rsv333[47];
} _gui_menu_;

// Log query of the log screens (1975 page, 1976 count).
typedef struct GUI_USERLOG {
    uint8_t rsv0;
    char UID[16];               //  1 user searched for when the request's p1 is not 0
    uint8_t datePreset;         // 17 1 today, 2 yesterday, 3 two days, 4 six days, 5 month, 6 custom, else all
    uint8_t kind;               // 18 0 all, 1-4 MODE, 5 refused, 6 granted
    uint8_t matching;           // 19 0 all, 1 card only, 2+ MATCHING_TYPE from the value up to 6
    uint8_t rowsPerPage;        // 20
    uint8_t rsv21[3];
    int32_t offset;             // 24 row offset of the page
    TimeB6 from;                // 28 custom start date (year, month, day)
    TimeB6 to;                  // 34 custom end date (year, month, day)
} GUI_USERLOG;

// Meals counted today in meal periods 1 to 4.
typedef struct MEAL_COUNT {
    uint16_t count[4];
} MEAL_COUNT;

#ifdef __cplusplus
static_assert(sizeof(_gui_menu_) == GUI_MENU_SIZE, "_gui_menu_ layout");
#define TERM_MENU_AT(f, o) static_assert(offsetof(_gui_menu_, f) == (o), "_gui_menu_." #f)
TERM_MENU_AT(configured, 0);
TERM_MENU_AT(adminState, 2);
TERM_MENU_AT(userCounts, 8);
TERM_MENU_AT(swVersion, 48);
TERM_MENU_AT(swVersion2, 78);
TERM_MENU_AT(verBytes, 102);
TERM_MENU_AT(fixed, 107);
TERM_MENU_AT(thumbMode, 110);
TERM_MENU_AT(faceLevel, 111);
TERM_MENU_AT(faceOpts, 112);
TERM_MENU_AT(screen, 120);
TERM_MENU_AT(standbyImageChanged, 126);
TERM_MENU_AT(screen2, 127);
TERM_MENU_AT(sound, 133);
TERM_MENU_AT(devOpts, 141);
TERM_MENU_AT(devControllor, 144);
TERM_MENU_AT(devBytes, 148);
TERM_MENU_AT(devMode, 152);
TERM_MENU_AT(devOpts2, 153);
TERM_MENU_AT(attendance, 171);
TERM_MENU_AT(modeOpts, 175);
TERM_MENU_AT(attOpts, 177);
TERM_MENU_AT(attWindows, 179);
TERM_MENU_AT(windows, 187);
TERM_MENU_AT(sundayRule, 203);
TERM_MENU_AT(noLogRefused, 204);
TERM_MENU_AT(showMealCounts, 205);
TERM_MENU_AT(mealOpts, 206);
TERM_MENU_AT(logTotal, 212);
TERM_MENU_AT(unsentLogs, 216);
TERM_MENU_AT(net, 225);
TERM_MENU_AT(ipAddr, 228);
TERM_MENU_AT(gateway, 232);
TERM_MENU_AT(netmask, 236);
TERM_MENU_AT(serverPort, 240);
TERM_MENU_AT(webPort, 242);
TERM_MENU_AT(deviceId, 244);
TERM_MENU_AT(cloudServer, 248);
TERM_MENU_AT(upnpOn, 252);
TERM_MENU_AT(ddnsServer, 260);
TERM_MENU_AT(ddnsText, 264);
TERM_MENU_AT(ddnsOpts, 276);
TERM_MENU_AT(ddnsPort, 278);
TERM_MENU_AT(company, 280);
TERM_MENU_AT(mac, 296);
TERM_MENU_AT(adminPassword, 311);
TERM_MENU_AT(serialId, 322);
TERM_MENU_AT(rsv333, 333);
#undef TERM_MENU_AT

static_assert(sizeof(GUI_USERLOG) == GUI_USERLOG_SIZE, "GUI_USERLOG layout");
static_assert(offsetof(GUI_USERLOG, UID) == 1 && offsetof(GUI_USERLOG, datePreset) == 17 &&
              offsetof(GUI_USERLOG, kind) == 18 && offsetof(GUI_USERLOG, matching) == 19 &&
              offsetof(GUI_USERLOG, rowsPerPage) == 20 && offsetof(GUI_USERLOG, offset) == 24 &&
              offsetof(GUI_USERLOG, from) == 28 && offsetof(GUI_USERLOG, to) == 34,
              "GUI_USERLOG layout");
static_assert(sizeof(MEAL_COUNT) == MEAL_COUNT_SIZE, "MEAL_COUNT layout");
#endif
