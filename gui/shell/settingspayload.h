// The settings sections that the settings screens send to term_main, each
// built from a settings snapshot (_gui_menu_, 380 bytes) by named offsets,
// and the checks of the texts those screens take: time windows, date, time.
#pragma once
#include <stdint.h>

#include <QByteArray>
#include <QString>

namespace SettingsPayload {

// Snapshot offsets of the settings screens.
namespace Menu {
constexpr int ADMIN_STATE = 2;     // 0 never configured, 1 no administrator, 2 administrators
constexpr int FACE = 110;          // 110 photo mode, 111 level, 112 thumbnail, 113 threshold, 114 failure photo
constexpr int FACE_SIZE = 5;
constexpr int LCD = 120;           // 120 backlight, 121 option, 122 state LEDs, 123 top info, 124 menu timeout
constexpr int LCD_STANDBY = 128;
constexpr int LCD_SLEEP = 129;
constexpr int SOUND = 133;         // volume, alarm sound, failure sound
constexpr int FACE_SIZE_PERCENT = 142;
constexpr int LINKED_LOCK = 148;
constexpr int BLINK = 149;
constexpr int RELAY = 150;
constexpr int IR_COLOR = 151;
constexpr int DEVICE_MODE = 152;   // 0 attendance, 1 access control, 2 cafeteria
constexpr int SWITCH_TYPE = 153;
constexpr int MANAGER = 154;
constexpr int LANGUAGE = 155;
constexpr int TIME_SOURCE = 156;   // 2: the clock may be set on the screen
constexpr int READER_MODE = 157;
constexpr int DOOR_BELL = 158;
constexpr int AUTO_ID = 159;
constexpr int IR_LED = 160;
constexpr int TAMPER = 167;
constexpr int ATT_MODE = 171;      // 171-174 mode and options
constexpr int DOOR_RULE = 175;     // attendance: 1 work-in and return, 2 work-out and break; meal: repeat rule
constexpr int DOOR_TIME = 176;     // door-open or lamp time, seconds
constexpr int FORCED_OPEN_OFF = 177;
constexpr int FORCED_CLOSE_OFF = 178;
constexpr int FORCED_WINDOWS = 179; // enforced open, then enforced close, four bytes each
constexpr int WINDOWS = 187;       // four windows of four bytes
constexpr int SUNDAY = 203;
constexpr int NO_LOG_REFUSED = 204;
constexpr int MEAL_COUNTS = 205;
constexpr int MEAL_OFF = 206;      // four periods, 1 not used
constexpr int MEAL_LAMP = 210;     // 0 on a granted, 1 on a refused meal
constexpr int NET = 225;           // IP mode, direction, poll time
constexpr int NET_ADDRESSES = 228; // address, gateway, mask
constexpr int SERVER_PORT = 240;
constexpr int DEVICE_ID = 244;
constexpr int CLOUD_SERVER = 248;
constexpr int UPNP = 252;
constexpr int DDNS_SERVER = 260;
constexpr int DDNS_TEXT = 264;
constexpr int DDNS_USE = 276;
constexpr int DDNS_PEER = 277;
constexpr int DDNS_PORT = 278;
constexpr int DDNS_TEXT_SIZE = 12;
constexpr int MAC = 296;          // eth0, six bytes, read only
constexpr int PASSWORD = 311;
constexpr int PASSWORD_SIZE = 11;
// term_main keeps the eleventh byte as the terminator.
constexpr int PASSWORD_MAX = 10;
} // namespace Menu

QByteArray face(const uint8_t *menu);        // 1950
QByteArray lcd(const uint8_t *menu);         // 1951
QByteArray sound(const uint8_t *menu);       // 1954
QByteArray device(const uint8_t *menu);      // 1981
QByteArray attendance(const uint8_t *menu);  // 1983, attendance layout
QByteArray meal(const uint8_t *menu);        // 1983, cafeteria layout
QByteArray windows(const uint8_t *menu);     // 1984
QByteArray network(const uint8_t *menu);     // 1986
QByteArray ddns(const uint8_t *menu);        // 1987

// An address field's text ("10.1.2.3", groups may be empty and read 0) into
// four octets: 1 written, 0 shorter than 7 characters, -1 a group above 255
// (nothing written for 0 and -1).
int ipv4Bytes(const QString &text, uint8_t out[4]);
// Four octets, first octet first, as "a.b.c.d".
QString ipv4Text(const uint8_t *octets);
// Six bytes as "AA.BB.CC.DD.EE.FF".
QString macText(const uint8_t *mac);

// A time window: start hour, start minute, end hour, end minute.
struct Window {
    uint8_t sh = 0, sm = 0, eh = 0, em = 0;
};
Window windowAt(const uint8_t *menu, int offset);
QString windowText(const Window &w);           // "HH:MM~HH:MM"
int timeToMin(int hour, int minute);
// 1 valid, 0 incomplete (window untouched), -1 out of range (window written).
int getBetweenTime(const QString &text, Window *window);
// The same on four snapshot bytes.
int getBetweenTime(const QString &text, uint8_t *bytes);
// 1 when the two windows do not overlap; touching is no overlap, start = end is the whole day.
int checkTime(const Window &a, const Window &b);

// "yyyy-MM-dd" and "hh:mm:ss" into the six bytes of 1953 (year - 2000):
// 1 valid, 0 incomplete, -1 out of range (years 2000-2099, leap years count).
int dateTimeBytes(const QString &date, const QString &time, uint8_t out[6]);

} // namespace SettingsPayload
