// The settings sections built from a snapshot, and the checks of time
// windows, dates and times: tables of cases, no screens.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "settingspayload.h"

using namespace SettingsPayload;

namespace {

// The snapshot term_main builds from the factory settings (device mode 1).
QByteArray factory() {
    QByteArray m(380, '\0');
    auto set = [&](int off, std::initializer_list<int> v) {
        for (int b : v)
            m[off++] = char(b);
    };
    set(110, {2, 0, 0, 0, 0});
    set(120, {2, 0, 1, 0, 2});
    set(128, {2, 2});
    set(133, {80, 1, 0});
    set(142, {0});
    set(148, {0, 1, 0, 1, 1, 0, 2, 1, 1, 0, 1, 0});  // 148-159
    set(160, {4});
    set(167, {0});
    set(175, {0, 3});
    set(187, {6, 0, 10, 0, 17, 0, 6, 0, 6, 0, 10, 0, 17, 0, 6, 0, 0});
    set(240, {0x50, 0x1F});
    return m;
}

QString hex(const QByteArray &b) { return QString(b.toHex(' ')).toUpper(); }
const uint8_t *u(const QByteArray &b) { return (const uint8_t *)b.constData(); }

TEST(SettingsPayload, SectionsFromTheFactorySnapshot) {
    QByteArray m = factory();
    m[244] = 0x34;
    m[245] = 0x12;
    m.replace(311, 10, "1234567890");
    struct Case {
        const char *name;
        QByteArray (*build)(const uint8_t *);
        const char *expected;
    } cases[] = {
        {"1950", face, "02 00 00 00 00"},
        {"1951", lcd, "02 00 01 00 02 02 02"},
        {"1954", sound, "50 01 00"},
        {"1984", windows, "06 00 0A 00 11 00 06 00 06 00 0A 00 11 00 06 00 00"},
        {"1981", device, "34 12 00 01 00 01 00 01 01 00 02 01 01 03 04 00 31 32 33 34 35 36 37 38 39 30 00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hex(c.build(u(m))).toStdString(), c.expected) << c.name;
}

// Hidden rows carry their bytes: what the screens never show goes back as held.
TEST(SettingsPayload, AttendanceMealNetworkAndDdnsLayouts) {
    QByteArray m(380, '\0');
    for (int i = 171; i <= 210; i++)
        m[i] = char(i - 170);  // 171 -> 1 ... 210 -> 40
    m[179] = 30;                // an enforced window with hour 30
    EXPECT_EQ(hex(attendance(u(m))).toStdString(),
              "01 02 03 04 05 06 07 08 1E 0A 0B 0C 0D 0E 0F 10 22 23");
    EXPECT_EQ(hex(meal(u(m))).toStdString(), "24 25 26 27 05 06 28 08 1E 0A 0B 0C 0D 0E 0F 10 22 23");

    QByteArray n(380, '\0');
    n[225] = 1;
    n[226] = 2;
    n[227] = 3;
    n[252] = 1;  // UPnP in use
    for (int i = 0; i < 12; i++)
        n[228 + i] = char(0xA0 + i);
    n[240] = 0;  // a stored port 0 is sent as it is
    n[241] = 0;
    n.replace(248, 4, QByteArray("\x0A\x00\x00\x07", 4));
    EXPECT_EQ(hex(network(u(n))).toStdString(),
              "01 02 03 01 A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB 00 00 00 00 00 00 0A 00 00 07");
    QByteArray d(380, '\0');
    d.replace(260, 4, QByteArray("\xC0\xA8\x01\x02", 4));
    d.replace(264, 7, "1234567");
    d[276] = 1;
    d[277] = 0;
    d[278] = 0x90;
    d[279] = 0x1F;
    EXPECT_EQ(hex(ddns(u(d))).toStdString(), "C0 A8 01 02 31 32 33 34 35 36 37 00 00 00 00 00 90 1F 01 00");
}

TEST(SettingsPayload, WindowTexts) {
    struct Case {
        const char *text;
        int result;
        Window w;
    } cases[] = {
        {"08:00~18:00", 1, {8, 0, 18, 0}},
        {"18:00~24:00", 1, {18, 0, 24, 0}},
        {"25:00~18:00", -1, {25, 0, 18, 0}},
        {"08:60~18:00", -1, {8, 60, 18, 0}},
        {"08:0~18:00", 0, {9, 9, 9, 9}},  // a digit left blank: the window stays
        {"", 0, {9, 9, 9, 9}},
    };
    for (const Case &c : cases) {
        Window w{9, 9, 9, 9};
        EXPECT_EQ(getBetweenTime(QString(c.text), &w), c.result) << c.text;
        EXPECT_EQ(windowText(w), windowText(c.w)) << c.text;
    }
    EXPECT_EQ(windowText({7, 5, 23, 59}), "07:05~23:59");
    EXPECT_EQ(timeToMin(24, 0), 1440);
}

TEST(SettingsPayload, WindowOverlap) {
    struct Case {
        Window a, b;
        int result;
    } cases[] = {
        {{6, 0, 10, 0}, {17, 0, 6, 0}, 1},   // past midnight, touching at 06:00
        {{8, 0, 12, 0}, {12, 0, 18, 0}, 1},  // touching
        {{8, 0, 12, 0}, {11, 0, 18, 0}, 0},
        {{22, 0, 2, 0}, {23, 0, 1, 0}, 0},   // both past midnight
        {{0, 0, 0, 0}, {8, 0, 9, 0}, 0},     // start = end is the whole day
        {{8, 0, 9, 0}, {7, 0, 7, 0}, 0},
        {{20, 0, 24, 0}, {0, 0, 6, 0}, 1},   // 24:00 is minute 1440
        {{21, 0, 7, 0}, {7, 0, 9, 0}, 1},
        {{21, 0, 8, 0}, {7, 0, 9, 0}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(checkTime(c.a, c.b), c.result) << windowText(c.a).toStdString() << " " << windowText(c.b).toStdString();
}

TEST(SettingsPayload, DateAndTime) {
    struct Case {
        const char *date, *time;
        int result;
        const char *bytes;
    } cases[] = {
        {"2025-07-14", "08:05:00", 1, "19 07 0E 08 05 00"},
        {"2024-02-29", "23:59:59", 1, "18 02 1D 17 3B 3B"},  // a leap year
        {"2000-01-01", "00:00:00", 1, "00 01 01 00 00 00"},
        {"2025-02-29", "08:00:00", -1, ""},
        {"2100-02-28", "08:00:00", -1, ""},
        {"1999-12-31", "08:00:00", -1, ""},
        {"2025-13-01", "08:00:00", -1, ""},
        {"2025-07-14", "24:00:00", -1, ""},
        {"2025-07-14", "08:60:00", -1, ""},
        {"2025-00-00", "08:00:00", 0, ""},
        {"2025-07-1", "08:00:00", 0, ""},
        {"2025-07-14", "08:00:0", 0, ""},
    };
    for (const Case &c : cases) {
        uint8_t b[6] = {0, 0, 0, 0, 0, 0};
        EXPECT_EQ(dateTimeBytes(c.date, c.time, b), c.result) << c.date << " " << c.time;
        if (c.result == 1) {
            EXPECT_EQ(hex(QByteArray((const char *)b, 6)).toStdString(), c.bytes) << c.date;
        }
    }
}

} // namespace
