// Local time in the packed record forms, comparisons, time windows, tick
// counts and setting the clock. Every "now" is the terminal's clock
// (board_time()) taken as local time (TZ applies).
#pragma once
#include <stdint.h>
#include <time.h>

#include "term/rec_time.h"

#ifdef __cplusplus
extern "C" {
#endif

// Broken-down local time of now. The record is per thread and is overwritten
// by the next call of any Getlocaltime* function on the same thread.
struct tm *GetlocaltimeZ(void);
// Sets TZ to text (overwriting) and re-reads it.
void SetTimezoneZ(const char *text);

// Fill the record from now and return the broken-down time.
struct tm *GetlocaltimeB8Z(TimeB8 *out);
struct tm *GetlocaltimeB6Z(TimeB6 *out);
// Now as six BCD bytes (year % 100, month, day, hour, minute, second).
struct tm *GetlocaltimeBCD6Z(uint8_t out[6]);
// Now minus hours x 3,600 seconds.
struct tm *GetPastlocaltimeB6Z(int hours, TimeB6 *out);

// Year % 100, weekday dropped.
void convertB8_B6Z(const TimeB8 *in, TimeB6 *out);
// Year + 2000, weekday 0 (not computed).
void convertB6_B8Z(const TimeB6 *in, TimeB8 *out);

// Field by field from the year down: -1 when a is later than b, 1 when a is
// earlier, 0 when equal. The weekday takes no part; the mixed form compares
// the TimeB8 year modulo 100.
int CompareTimeB6_B6Z(const TimeB6 *a, const TimeB6 *b);
int CompareTimeB8_B8Z(const TimeB8 *a, const TimeB8 *b);
int CompareTimeB8_B6Z(const TimeB8 *a, const TimeB6 *b);

// 0 when minuteOfDay lies in [start, end) of the four-byte window (start
// hour, start minute, end hour, end minute); a window past midnight wraps; a
// window whose start equals its end is the whole day. -1 otherwise.
int CheckMinutesOntime(int minuteOfDay, const uint8_t window[4]);
// Minute of the day of now (hour x 60 + minute).
int GetMinuteOfDayZ(void);

// Waits ms milliseconds polling the clock (for short serial timings).
void mSleepZ(int ms);
// Milliseconds of the wall clock (seconds x 1,000 + microseconds / 1,000),
// wrapping at 32 bits.
uint32_t GetTickCountZ(void);
uint32_t myclock(void);
// Milliseconds of the monotonic clock: one clock for every program of the
// board, never set, so a time stamp one program makes another can age.
int64_t monotonicMs(void);

// Reads the hardware clock into out (years since 1900 low byte, month 0-11,
// day, hour, minute, second) and sets the clock from it. 0 or -1.
int rtc2systemtime(uint8_t out[6]);
// Sets the clock to the local time given (full year, month 1-12) unless it
// already shows that second or the moment lies within tolerance seconds of
// now; the hardware clock follows. 1 when the clock was set, 0 otherwise
// (also for a date that does not exist or a failed set).
int set_systemtime(int year, int month, int day, int hour, int minute, int second, int tolerance);

// '0'-'9', 'A'-'F' for 0-15.
char toASCII(int value);
// Decimal value of a BCD byte; a high nibble above 9 counts as 0 tens, a low
// nibble above 9 is ignored.
int BCDtoDecimal(uint8_t value);

#ifdef __cplusplus
}
#endif
