#include "settingspayload.h"

#include <string.h>

#include <QStringList>

namespace SettingsPayload {

using namespace Menu;

static QByteArray span(const uint8_t *menu, int offset, int n) {
    return QByteArray((const char *)menu + offset, n);
}

QByteArray face(const uint8_t *menu) {
    return span(menu, FACE, FACE_SIZE);
}

QByteArray lcd(const uint8_t *menu) {
    return span(menu, LCD, 5) + span(menu, LCD_STANDBY, 1) + span(menu, LCD_SLEEP, 1);
}

QByteArray sound(const uint8_t *menu) {
    return span(menu, SOUND, 3);
}

QByteArray device(const uint8_t *menu) {
    const int order[] = {FACE_SIZE_PERCENT, DOOR_BELL, LINKED_LOCK, BLINK,       RELAY,     IR_COLOR, DEVICE_MODE,
                         SWITCH_TYPE,       MANAGER,   LANGUAGE,    TIME_SOURCE, DOOR_TIME, IR_LED,   TAMPER};
    QByteArray p = span(menu, DEVICE_ID, 2);
    for (int off : order)
        p += span(menu, off, 1);
    return p + span(menu, PASSWORD, PASSWORD_SIZE);
}

// The hidden enforced windows (179-186) travel as the snapshot holds them.
QByteArray attendance(const uint8_t *menu) {
    return span(menu, ATT_MODE, 8) + span(menu, FORCED_WINDOWS, 8) + span(menu, NO_LOG_REFUSED, 2);
}

QByteArray meal(const uint8_t *menu) {
    return span(menu, MEAL_OFF, 4) + span(menu, DOOR_RULE, 2) + span(menu, MEAL_LAMP, 1) +
           span(menu, FORCED_CLOSE_OFF, 1) + span(menu, FORCED_WINDOWS, 8) + span(menu, NO_LOG_REFUSED, 2);
}

QByteArray windows(const uint8_t *menu) {
    return span(menu, WINDOWS, 16) + span(menu, SUNDAY, 1);
}

// The hidden rows (UPnP, direction, port) go back as the snapshot holds them.
QByteArray network(const uint8_t *menu) {
    return span(menu, NET, 3) + span(menu, UPNP, 1) + span(menu, NET_ADDRESSES, 12) + span(menu, SERVER_PORT, 2) +
           QByteArray(4, '\0') + span(menu, CLOUD_SERVER, 4);
}

QByteArray ddns(const uint8_t *menu) {
    return span(menu, DDNS_SERVER, 4) + span(menu, DDNS_TEXT, 12) + span(menu, DDNS_PORT, 2) + span(menu, DDNS_USE, 1) +
           span(menu, DDNS_PEER, 1);
}

int ipv4Bytes(const QString &text, uint8_t out[4]) {
    if (text.size() < 7)
        return 0;
    QStringList parts = text.split('.');
    uint8_t octets[4];
    for (int i = 0; i < 4; i++) {
        // A missing or empty group reads 0, as the masked field leaves it.
        QString part = parts.value(i);
        bool ok = true;
        uint v = part.isEmpty() ? 0 : part.toUInt(&ok);
        if (!ok || v > 255)
            return -1;
        octets[i] = (uint8_t)v;
    }
    memcpy(out, octets, 4);
    return 1;
}

QString ipv4Text(const uint8_t *o) {
    return QString("%1.%2.%3.%4").arg(o[0]).arg(o[1]).arg(o[2]).arg(o[3]);
}

QString macText(const uint8_t *m) {
    return QString::asprintf("%02X.%02X.%02X.%02X.%02X.%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
}

Window windowAt(const uint8_t *menu, int offset) {
    Window w;
    w.sh = menu[offset];
    w.sm = menu[offset + 1];
    w.eh = menu[offset + 2];
    w.em = menu[offset + 3];
    return w;
}

QString windowText(const Window &w) {
    return QString::asprintf("%02d:%02d~%02d:%02d", w.sh, w.sm, w.eh, w.em);
}

int timeToMin(int hour, int minute) {
    return hour * 60 + minute;
}

int getBetweenTime(const QString &text, Window *window) {
    if (text.size() <= 10)
        return 0;
    QStringList halves = text.split('~');
    QStringList start = halves.value(0).split(':', Qt::SkipEmptyParts);
    QStringList end = halves.value(1).split(':', Qt::SkipEmptyParts);
    window->sh = (uint8_t)start.value(0).toInt();
    window->sm = (uint8_t)start.value(1).toInt();
    window->eh = (uint8_t)end.value(0).toInt();
    window->em = (uint8_t)end.value(1).toInt();
    return window->sh <= 24 && window->sm <= 59 && window->eh <= 24 && window->em <= 59 ? 1 : -1;
}

int getBetweenTime(const QString &text, uint8_t *bytes) {
    Window w = windowAt(bytes, 0);
    int r = getBetweenTime(text, &w);
    bytes[0] = w.sh;
    bytes[1] = w.sm;
    bytes[2] = w.eh;
    bytes[3] = w.em;
    return r;
}

int checkTime(const Window &a, const Window &b) {
    int a0 = timeToMin(a.sh, a.sm), a1 = timeToMin(a.eh, a.em);
    int b0 = timeToMin(b.sh, b.sm), b1 = timeToMin(b.eh, b.em);
    if (a0 < a1 && b0 < b1)
        return b1 <= a0 || a1 <= b0 ? 1 : 0;
    if (a0 < a1 && b0 > b1)
        return b1 <= a0 && a1 <= b0 ? 1 : 0;
    if (a0 > a1 && b0 < b1)
        return a1 <= b0 && b1 <= a0 ? 1 : 0;
    return 0;
}

int dateTimeBytes(const QString &date, const QString &time, uint8_t out[6]) {
    if (date.size() <= 9 || time.size() < 8)
        return 0;
    QStringList d = date.split('-', Qt::SkipEmptyParts);
    QStringList t = time.split(':', Qt::SkipEmptyParts);
    int year = d.value(0).toInt(), month = d.value(1).toInt(), day = d.value(2).toInt();
    int hour = t.value(0).toInt(), minute = t.value(1).toInt(), second = t.value(2).toInt();
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int monthDays = month >= 1 && month <= 12 ? days[month - 1] + (month == 2 && leap ? 1 : 0) : 0;
    if (year < 2000 || year > 2099 || month > 12 || day > monthDays || hour > 23 || minute > 59 || second > 59)
        return -1;
    if (month == 0 || day == 0)
        return 0;
    const int v[6] = {year - 2000, month, day, hour, minute, second};
    for (int i = 0; i < 6; i++)
        out[i] = (uint8_t)v[i];
    return 1;
}

} // namespace SettingsPayload
