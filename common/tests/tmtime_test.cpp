#include "term/tmtime.h"

#include <gtest/gtest.h>

#include <string>

#include "inboard.h"
#include "testsupport.h"

namespace {

struct WindowCase {
    uint8_t win[4];
    int hour, minute;
    int want;
};

TEST(TimeWindow, Table) {
    const WindowCase cases[] = {
        {{22, 0, 6, 0}, 23, 30, 0},  {{22, 0, 6, 0}, 5, 59, 0},  {{22, 0, 6, 0}, 6, 0, -1},
        {{22, 0, 6, 0}, 12, 0, -1},  {{22, 0, 6, 0}, 22, 0, 0},  {{22, 0, 6, 0}, 21, 59, -1},
        {{22, 0, 6, 0}, 0, 0, 0},    {{8, 0, 8, 0}, 0, 0, 0},    {{8, 0, 8, 0}, 8, 0, 0},
        {{8, 0, 8, 0}, 23, 59, 0},   {{8, 0, 17, 0}, 8, 0, 0},   {{8, 0, 17, 0}, 17, 0, -1},
        {{8, 0, 17, 0}, 7, 59, -1},  {{8, 0, 17, 0}, 16, 59, 0}, {{11, 30, 13, 15}, 13, 14, 0},
        {{11, 30, 13, 15}, 11, 29, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CheckMinutesOntime(c.hour * 60 + c.minute, c.win), c.want)
            << (int)c.win[0] << ":" << (int)c.win[1] << "-" << (int)c.win[2] << ":"
            << (int)c.win[3] << " at " << c.hour << ":" << c.minute;
    EXPECT_EQ(CheckMinutesOntime(600, nullptr), -1);
}

TEST(TimeRecords, Conversions) {
    TimeB6 b6 = {26, 12, 13, 9, 5, 7};
    TimeB8 b8;
    memset(&b8, 0xEE, sizeof b8);
    convertB6_B8Z(&b6, &b8);
    EXPECT_EQ(b8.year, 2026);
    EXPECT_EQ(b8.month, 12);
    EXPECT_EQ(b8.day, 13);
    EXPECT_EQ(b8.hour, 9);
    EXPECT_EQ(b8.minute, 5);
    EXPECT_EQ(b8.second, 7);
    EXPECT_EQ(b8.weekday, 0);

    TimeB8 in = {2031, 1, 2, 3, 4, 5, 4};
    TimeB6 out;
    convertB8_B6Z(&in, &out);
    const uint8_t want[6] = {31, 1, 2, 3, 4, 5};
    EXPECT_EQ(0, memcmp(&out, want, 6));
}

TEST(TimeRecords, CompareTable) {
    struct Case {
        TimeB8 a, b;
        int want;
    };
    const Case cases[] = {
        {{2026, 12, 13, 9, 5, 7, 0}, {2026, 12, 13, 9, 5, 7, 3}, 0},  // weekday ignored
        {{2026, 12, 13, 9, 5, 8, 0}, {2026, 12, 13, 9, 5, 7, 0}, -1}, // a later
        {{2026, 12, 13, 9, 5, 7, 0}, {2026, 12, 13, 9, 5, 8, 0}, 1},  // a earlier
        {{2027, 1, 1, 0, 0, 0, 0}, {2026, 12, 31, 23, 59, 59, 0}, -1},
        {{2026, 11, 30, 23, 59, 59, 0}, {2026, 12, 1, 0, 0, 0, 0}, 1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CompareTimeB8_B8Z(&c.a, &c.b), c.want);
        TimeB6 a6, b6;
        convertB8_B6Z(&c.a, &a6);
        convertB8_B6Z(&c.b, &b6);
        EXPECT_EQ(CompareTimeB6_B6Z(&a6, &b6), c.want);
        EXPECT_EQ(CompareTimeB8_B6Z(&c.a, &b6), c.want);
    }
}

TEST(TimeBcd, DigitsAndDecimal) {
    const struct {
        uint8_t in;
        int want;
    } cases[] = {{0x59, 59}, {0x5A, 50}, {0xA5, 5}, {0x00, 0}, {0x99, 99}, {0xFF, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(BCDtoDecimal(c.in), c.want) << std::hex << (int)c.in;
    EXPECT_EQ(toASCII(0), '0');
    EXPECT_EQ(toASCII(9), '9');
    EXPECT_EQ(toASCII(10), 'A');
    EXPECT_EQ(toASCII(15), 'F');
}

TEST(TimeTicks, BusyWaitTakesAboutTheTime) {
    uint32_t t0 = GetTickCountZ();
    mSleepZ(30);
    uint32_t d = GetTickCountZ() - t0;
    EXPECT_GE(d, 29u);
    EXPECT_LT(d, 2000u);
}

// ---- On a simulated board: the terminal's clock, moved by the test ----------

bool hasLine(const tt::Board &b, const std::string &text) {
    for (const auto &l : b.toolLog())
        if (l.find(text) != std::string::npos)
            return true;
    return false;
}

TEST(InBoardTime, ReadsTheTerminalClock) {
    INBOARD_ONLY();
    TimeB8 b8;
    GetlocaltimeB8Z(&b8);
    EXPECT_EQ(b8.year, 2026);
    EXPECT_EQ(b8.month, 12);
    EXPECT_EQ(b8.day, 13);
    EXPECT_EQ(b8.hour, 23);
    EXPECT_EQ(b8.weekday, 0);  // a Sunday
    uint8_t bcd[6];
    GetlocaltimeBCD6Z(bcd);
    EXPECT_EQ(bcd[0], 0x26);
    EXPECT_EQ(bcd[1], 0x12);
    EXPECT_EQ(bcd[2], 0x13);
    EXPECT_EQ(bcd[3], 0x23);
    TimeB6 past;
    GetPastlocaltimeB6Z(24, &past);
    EXPECT_EQ(past.day, 12);
    EXPECT_EQ(past.hour, 23);
    EXPECT_EQ(GetMinuteOfDayZ() / 60, 23);
    // The zone applies to every helper at once.
    SetTimezoneZ("KST-9");
    GetlocaltimeB8Z(&b8);
    EXPECT_EQ(b8.day, 14);
    EXPECT_EQ(b8.hour, 8);
    EXPECT_EQ(b8.weekday, 1);
    SetTimezoneZ("UTC");
}

TEST(TimeOnBoard, FollowsTheTerminalClock) {
    tt::Board b;
    ASSERT_EQ(b.act({"set-time", "2026-12-13 23:30:00"}), 0);
    inboard::run("InBoardTime.ReadsTheTerminalClock");
}

TEST(InBoardTime, SetsTheClock) {
    INBOARD_ONLY();
    const char *root = getenv("TERM_ROOT");
    struct tm now = *GetlocaltimeZ();
    // The second it already shows: nothing to do (retry if the second ticked).
    int r = 1;
    for (int i = 0; i < 3 && r != 0; ++i) {
        now = *GetlocaltimeZ();
        r = set_systemtime(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour,
                           now.tm_min, now.tm_sec, 0);
    }
    EXPECT_EQ(r, 0);
    // Within the tolerance: nothing.
    time_t t = board_time() + 5;
    struct tm soon;
    localtime_r(&t, &soon);
    EXPECT_EQ(set_systemtime(soon.tm_year + 1900, soon.tm_mon + 1, soon.tm_mday, soon.tm_hour,
                             soon.tm_min, soon.tm_sec, 30),
              0);
    // Dates that do not exist are refused.
    EXPECT_EQ(set_systemtime(2026, 2, 31, 10, 0, 0, 0), 0);
    EXPECT_EQ(set_systemtime(2026, 13, 1, 10, 0, 0, 0), 0);
    EXPECT_EQ(set_systemtime(2026, 6, 1, 24, 0, 0, 0), 0);
    EXPECT_EQ(tt::readFile(std::string(root) + "/tmp/board-tools.log").find("date -s"),
              std::string::npos);

    EXPECT_EQ(set_systemtime(2030, 1, 2, 3, 4, 5, 0), 1);
    TimeB8 b8;
    GetlocaltimeB8Z(&b8);
    EXPECT_EQ(b8.year, 2030);
    EXPECT_EQ(b8.month, 1);
    EXPECT_EQ(b8.day, 2);
    EXPECT_EQ(b8.hour, 3);
    EXPECT_EQ(b8.minute, 4);
    EXPECT_LE(b8.second - 5, 2);
    EXPECT_EQ(b8.weekday, 3);  // a Wednesday
}

TEST(TimeOnBoard, SetsOnlyTheTerminalClock) {
    tt::Board b;
    time_t before = time(nullptr);
    inboard::run("InBoardTime.SetsTheClock");
    EXPECT_TRUE(hasLine(b, "date -s 2030-01-02 03:04:05"));
    // The hardware clock follows in the background.
    EXPECT_TRUE(tt::waitFor([&] { return hasLine(b, "hwclock --systohc"); }, std::chrono::seconds(5)));
    // The host clock did not move.
    EXPECT_LE(time(nullptr) - before, 60);
}

TEST(InBoardTime, RtcToSystemTime) {
    INBOARD_ONLY();
    std::string rtc = std::string(getenv("TERM_ROOT")) + "/dev/rtc0";
    ASSERT_TRUE(tt::writeFile(rtc, "2031-05-06 07:08:09\n"));
    uint8_t out[6] = {0};
    EXPECT_EQ(rtc2systemtime(out), 0);
    const uint8_t want[6] = {131, 4, 6, 7, 8, 9};
    EXPECT_EQ(0, memcmp(out, want, 6));
    TimeB8 b8;
    GetlocaltimeB8Z(&b8);
    EXPECT_EQ(b8.year, 2031);
    EXPECT_EQ(b8.month, 5);
    EXPECT_EQ(b8.day, 6);
    EXPECT_EQ(b8.hour, 7);

    ASSERT_TRUE(tt::writeFile(rtc, "garbage"));
    EXPECT_EQ(rtc2systemtime(out), -1);
    unlink(rtc.c_str());
    EXPECT_EQ(rtc2systemtime(out), -1);
}

TEST(TimeOnBoard, RtcToSystemTime) {
    tt::Board b;
    inboard::run("InBoardTime.RtcToSystemTime");
}

} // namespace
