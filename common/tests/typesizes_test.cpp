// The widths this build runs with. On the board (32-bit ARM) long is 32 bits
// but file offsets and clock values must be 64 (a terminal is in service past
// 2038), so a clock value after 2038 goes through the time helpers unharmed.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/types.h>
#include <time.h>

#include "inboard.h"
#include "term/board.h"
#include "term/tmtime.h"
#include "testsupport.h"

namespace {

TEST(TypeSizes, FileOffsetsAndClockAre64Bits) {
    printf("sizeof(long) %zu, sizeof(time_t) %zu, sizeof(off_t) %zu, sizeof(void *) %zu\n",
           sizeof(long), sizeof(time_t), sizeof(off_t), sizeof(void *));
    EXPECT_EQ(sizeof(time_t), 8u);
    EXPECT_EQ(sizeof(off_t), 8u);
    EXPECT_EQ(sizeof(long), sizeof(void *));
}

// 2040-01-01 00:00:00 UTC, a Sunday.
const time_t k2040 = (time_t)2208988800LL;

TEST(InBoardTime, After2038RoundTrips) {
    INBOARD_ONLY();
    SetTimezoneZ("UTC");
    struct tm given = {};
    given.tm_year = 140;
    given.tm_mday = 1;
    ASSERT_EQ(timegm(&given), k2040);
    ASSERT_GT(k2040, (time_t)INT32_MAX);

    // Set from the local time, as the settings screen and the server do.
    EXPECT_EQ(set_systemtime(2040, 1, 1, 0, 0, 0, 0), 1);
    time_t now = board_time();
    EXPECT_GE(now, k2040);
    EXPECT_LE(now - k2040, 5);

    TimeB8 b8;
    struct tm *tm = GetlocaltimeB8Z(&b8);
    ASSERT_NE(tm, nullptr);
    EXPECT_EQ(tm->tm_year, 140);
    EXPECT_EQ(b8.year, 2040);
    EXPECT_EQ(b8.month, 1);
    EXPECT_EQ(b8.day, 1);
    EXPECT_EQ(b8.hour, 0);
    EXPECT_EQ(b8.weekday, 0);

    TimeB6 b6, past;
    convertB8_B6Z(&b8, &b6);
    EXPECT_EQ(b6.year, 40);
    TimeB8 back;
    convertB6_B8Z(&b6, &back);
    EXPECT_EQ(back.year, 2040);
    EXPECT_EQ(CompareTimeB8_B8Z(&back, &b8), 0);

    GetPastlocaltimeB6Z(24, &past);
    EXPECT_EQ(past.year, 39);
    EXPECT_EQ(past.month, 12);
    EXPECT_EQ(past.day, 31);
    EXPECT_EQ(CompareTimeB6_B6Z(&past, &b6), 1);  // a day earlier

    uint8_t bcd[6];
    GetlocaltimeBCD6Z(bcd);
    EXPECT_EQ(bcd[0], 0x40);
    EXPECT_EQ(bcd[1], 0x01);
    EXPECT_EQ(bcd[2], 0x01);
}

TEST(TypeSizes, ClockAfter2038OnTheBoard) {
    tt::Board b;
    inboard::run("InBoardTime.After2038RoundTrips");
}

}  // namespace
