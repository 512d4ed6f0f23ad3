// The records MainWindow keeps, as fixed-size byte arrays with the offsets the
// user interface reads. The daemon side defines their full layouts; here only
// the sizes and the few fields term_gui looks at are named, and every read is
// bounded by the record size.
#pragma once
#include <stdint.h>
#include <string.h>

#include <QByteArray>
#include <QString>

namespace GuiRec {

constexpr int REC_MENU_SIZE = 380;    // _gui_menu_, the settings snapshot
constexpr int REC_USER_SIZE = 486;    // _gui_user_, the user being enrolled
constexpr int REC_USERLOG_SIZE = 40;  // GUI_USERLOG, the log query
constexpr int REC_MEAL_SIZE = 8;    // MEAL_COUNT
constexpr int REC_INFO_SIZE = 140;        // info_s, the authentication record
constexpr int REC_COUNTERS_SIZE = 40;   // USER_COUNT
constexpr int REC_TRESULT_SIZE = 136;    // tResult, face box and enrolment record
constexpr int REC_LOGDATA_SIZE = 68;      // GUI_LOGDATA

// _gui_menu_ bytes read by the shell.
constexpr int MENU_CONFIGURED = 0;
constexpr int MENU_ADMIN_STATE = 2;      // 0 never counted, 1 none, 2 at least one
constexpr int MENU_USER_COUNT = 8;       // u32, enrolled users
constexpr int MENU_SW_VERSION = 48;      // text, NUL-terminated
constexpr int MENU_PHOTO_OFF = 112;
constexpr int MENU_TOP_INFO = 123;
constexpr int MENU_ATT_MODE = 171;       // 0 automatic, other fixed
constexpr int MENU_MEAL_REPEAT = 175;    // cafeteria: repeated meals allowed
constexpr int MENU_WINDOWS = 187;        // four windows of four bytes
constexpr int MENU_AUTO_ID = 159;        // 0 automatic, 2 given by the network, other typed
constexpr int MENU_REGIST_MODE = 161;    // 0 self-enrolment from the live view on
constexpr int MENU_GLASSES = 162;        // 0 glasses selection in use
constexpr int MENU_SELF_LEVEL = 165;     // 1 visitor
constexpr int MENU_SELF_METHOD = 166;
constexpr int MENU_PASSWORD = 311;       // 11 bytes, NUL-padded
constexpr int MENU_PASSWORD_LEN = 11;
constexpr int MENU_USER_COUNTERS = 8;    // 40 bytes, from 2933
constexpr int MENU_THUMBNAIL = 110;
constexpr int MENU_TIMEOUT = 124;
constexpr int MENU_STANDBY = 128;
constexpr int MENU_SLEEP = 129;
constexpr int MENU_BOX_SHIFT = 151;
constexpr int MENU_DEVICE_MODE = 152;
constexpr int MENU_REST = 154;
constexpr int MENU_LANGUAGE = 155;

// info_s fields.
constexpr int INFO_KIND = 0;
constexpr int INFO_UID = 26;
constexpr int INFO_UID_LEN = 16;
constexpr int INFO_PHOTO = 90;
constexpr int INFO_PHOTO_LEN = 32;
constexpr int INFO_NAME = 122;
constexpr int INFO_NAME_LEN = 16;

// _gui_user_ fields.
constexpr int USER_LEVEL = 0;     // 0 general, 1 administrator, 2 visitor
constexpr int USER_METHOD = 1;    // authentication method
constexpr int USER_INOUT = 2;
constexpr int USER_GLASSES = 3;
constexpr int USER_UID = 6;       // 16 bytes, the user id
// _gui_user_ fields written by the dispatcher (2921).
constexpr int USER_CARD_OLD = 6;   // 16 bytes
constexpr int USER_CARD_NEW = 22;  // 16 bytes

// Copies at most n bytes of src (len bytes long) into dst; returns the count.
inline int copyBounded(uint8_t *dst, int n, const char *src, int len) {
    int c = len < n ? len : n;
    if (c > 0 && src)
        memcpy(dst, src, (size_t)c);
    return c < 0 ? 0 : c;
}

// A text field of a record: up to width bytes, stopping at the first NUL.
inline QByteArray fieldBytes(const uint8_t *rec, int off, int width) {
    int n = 0;
    while (n < width && rec[off + n])
        n++;
    return QByteArray(reinterpret_cast<const char *>(rec + off), n);
}

inline int32_t readI32(const uint8_t *p) {
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

} // namespace GuiRec

// The sizes agree with the shared record headers where those define them.
#include "term/records.h"
#ifdef GUI_MENU_SIZE
static_assert(GuiRec::REC_MENU_SIZE == GUI_MENU_SIZE, "_gui_menu_ size");
#endif
#ifdef GUI_USER_SIZE
static_assert(GuiRec::REC_USER_SIZE == GUI_USER_SIZE, "_gui_user_ size");
#endif
#ifdef GUI_USERLOG_SIZE
static_assert(GuiRec::REC_USERLOG_SIZE == GUI_USERLOG_SIZE, "GUI_USERLOG size");
#endif
#ifdef MEAL_COUNT_SIZE
static_assert(GuiRec::REC_MEAL_SIZE == MEAL_COUNT_SIZE, "MEAL_COUNT size");
#endif
#ifdef INFO_S_SIZE
static_assert(GuiRec::REC_INFO_SIZE == INFO_S_SIZE, "info_s size");
static_assert(GuiRec::INFO_UID == offsetof(info_s, UID) && GuiRec::INFO_PHOTO == offsetof(info_s, photo) &&
                  GuiRec::INFO_NAME == offsetof(info_s, NAME),
              "info_s fields");
#endif
#ifdef TRESULT_SIZE
static_assert(GuiRec::REC_TRESULT_SIZE == TRESULT_SIZE, "tResult size");
#endif
#ifdef USER_COUNT_SIZE
static_assert(GuiRec::REC_COUNTERS_SIZE == USER_COUNT_SIZE, "USER_COUNT size");
#endif
