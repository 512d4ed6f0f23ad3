// Time records and helpers. "Now" is always board_time(), so a simulated
// board can move the terminal's clock without touching the host's.
#include "term/tmtime.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/rtc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <unistd.h>

#include "term/board.h"

namespace {

thread_local struct tm t_tm;

struct tm *localAt(time_t t) {
    localtime_r(&t, &t_tm);
    return &t_tm;
}

void fillB6(const struct tm *tm, TimeB6 *out) {
    out->year = (uint8_t)(tm->tm_year % 100);
    out->month = (uint8_t)(tm->tm_mon + 1);
    out->day = (uint8_t)tm->tm_mday;
    out->hour = (uint8_t)tm->tm_hour;
    out->minute = (uint8_t)tm->tm_min;
    out->second = (uint8_t)tm->tm_sec;
}

uint8_t toBcd(int v) { return (uint8_t)(((v / 10) % 10) << 4 | (v % 10)); }

int cmp(int a, int b) { return a > b ? -1 : (a < b ? 1 : 0); }

int cmpFields(const int a[6], const int b[6]) {
    for (int i = 0; i < 6; ++i) {
        int r = cmp(a[i], b[i]);
        if (r)
            return r;
    }
    return 0;
}

// The hardware clock. On the board the RTC ioctl; on a host the plain file
// $TERM_ROOT/dev/rtc0, holding "YYYY-MM-DD hh:mm:ss" or, when empty, following
// the terminal's clock (as the hwclock stand-in does).
int readRtc(int fd, struct rtc_time *rt) {
    if (!board_hostMode())
        return ioctl(fd, RTC_RD_TIME, rt);
    char text[64] = {0};
    ssize_t n = read(fd, text, sizeof text - 1);
    if (n < 0)
        return -1;
    memset(rt, 0, sizeof *rt);
    int y, mo, d, h, mi, s;
    if (n > 0 && sscanf(text, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) == 6) {
        rt->tm_year = y - 1900;
        rt->tm_mon = mo - 1;
        rt->tm_mday = d;
        rt->tm_hour = h;
        rt->tm_min = mi;
        rt->tm_sec = s;
        return 0;
    }
    if (n > 0) {
        errno = EINVAL;
        return -1;
    }
    struct tm tm;
    time_t now = board_time();
    localtime_r(&now, &tm);
    rt->tm_year = tm.tm_year;
    rt->tm_mon = tm.tm_mon;
    rt->tm_mday = tm.tm_mday;
    rt->tm_hour = tm.tm_hour;
    rt->tm_min = tm.tm_min;
    rt->tm_sec = tm.tm_sec;
    return 0;
}

} // namespace

extern "C" {

struct tm *GetlocaltimeZ(void) { return localAt(board_time()); }

void SetTimezoneZ(const char *text) {
    setenv("TZ", text ? text : "", 1);
    tzset();
}

struct tm *GetlocaltimeB8Z(TimeB8 *out) {
    struct tm *tm = GetlocaltimeZ();
    if (out) {
        out->year = (uint16_t)(tm->tm_year + 1900);
        out->month = (uint8_t)(tm->tm_mon + 1);
        out->day = (uint8_t)tm->tm_mday;
        out->hour = (uint8_t)tm->tm_hour;
        out->minute = (uint8_t)tm->tm_min;
        out->second = (uint8_t)tm->tm_sec;
        out->weekday = (uint8_t)tm->tm_wday;
    }
    return tm;
}

struct tm *GetlocaltimeB6Z(TimeB6 *out) {
    struct tm *tm = GetlocaltimeZ();
    if (out)
        fillB6(tm, out);
    return tm;
}

struct tm *GetlocaltimeBCD6Z(uint8_t out[6]) {
    struct tm *tm = GetlocaltimeZ();
    if (out) {
        out[0] = toBcd(tm->tm_year % 100);
        out[1] = toBcd(tm->tm_mon + 1);
        out[2] = toBcd(tm->tm_mday);
        out[3] = toBcd(tm->tm_hour);
        out[4] = toBcd(tm->tm_min);
        out[5] = toBcd(tm->tm_sec);
    }
    return tm;
}

struct tm *GetPastlocaltimeB6Z(int hours, TimeB6 *out) {
    struct tm *tm = localAt(board_time() - (time_t)hours * 3600);
    if (out)
        fillB6(tm, out);
    return tm;
}

void convertB8_B6Z(const TimeB8 *in, TimeB6 *out) {
    if (!in || !out)
        return;
    TimeB6 r;
    r.year = (uint8_t)(in->year % 100);
    r.month = in->month;
    r.day = in->day;
    r.hour = in->hour;
    r.minute = in->minute;
    r.second = in->second;
    *out = r;
}

void convertB6_B8Z(const TimeB6 *in, TimeB8 *out) {
    if (!in || !out)
        return;
    TimeB8 r;
    r.year = (uint16_t)(in->year + 2000);
    r.month = in->month;
    r.day = in->day;
    r.hour = in->hour;
    r.minute = in->minute;
    r.second = in->second;
    r.weekday = 0;
    *out = r;
}

int CompareTimeB6_B6Z(const TimeB6 *a, const TimeB6 *b) {
    const int x[6] = {a->year, a->month, a->day, a->hour, a->minute, a->second};
    const int y[6] = {b->year, b->month, b->day, b->hour, b->minute, b->second};
    return cmpFields(x, y);
}

int CompareTimeB8_B8Z(const TimeB8 *a, const TimeB8 *b) {
    const int x[6] = {a->year, a->month, a->day, a->hour, a->minute, a->second};
    const int y[6] = {b->year, b->month, b->day, b->hour, b->minute, b->second};
    return cmpFields(x, y);
}

int CompareTimeB8_B6Z(const TimeB8 *a, const TimeB6 *b) {
    const int x[6] = {a->year % 100, a->month, a->day, a->hour, a->minute, a->second};
    const int y[6] = {b->year, b->month, b->day, b->hour, b->minute, b->second};
    return cmpFields(x, y);
}

int CheckMinutesOntime(int minuteOfDay, const uint8_t window[4]) {
    if (!window)
        return -1;
    int s = window[0] * 60 + window[1];
    int e = window[2] * 60 + window[3];
    if (s == e)
        return 0;
    if (s < e)
        return (minuteOfDay >= s && minuteOfDay < e) ? 0 : -1;
    return (minuteOfDay >= s || minuteOfDay < e) ? 0 : -1;
}

int GetMinuteOfDayZ(void) {
    struct tm *tm = GetlocaltimeZ();
    return tm->tm_hour * 60 + tm->tm_min;
}

void mSleepZ(int ms) {
    // A monotonic clock: a clock set during the wait must not stretch it.
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    long long start = (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
    long long budget = (long long)(ms > 0 ? ms : 0) * 10000;
    for (long long polls = 0;; ++polls) {
        clock_gettime(CLOCK_MONOTONIC, &ts);
        long long now = (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
        if (now >= start + ms)
            return;
        if (polls >= budget) {
            printf("----kkkk");
            return;
        }
        usleep(10);
    }
}

uint32_t GetTickCountZ(void) {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return (uint32_t)((uint64_t)tv.tv_sec * 1000u + (uint64_t)tv.tv_usec / 1000u);
}

uint32_t myclock(void) { return GetTickCountZ(); }

int64_t monotonicMs(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

int rtc2systemtime(uint8_t out[6]) {
    char dev[512];
    board_path(dev, sizeof dev, "/dev/rtc0");
    int fd = open(dev, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        printf("[INFO]\t%4d:/dev/rtc0 open error %s\n", __LINE__, __func__);
        return -1;
    }
    struct rtc_time rt;
    memset(&rt, 0, sizeof rt);
    int rc = -1;
    if (readRtc(fd, &rt) < 0) {
        printf("[INFO]\t%4d:/dev/rtc0 rtc read time error %s\n", __LINE__, __func__);
    } else {
        if (out) {
            out[0] = (uint8_t)rt.tm_year;
            out[1] = (uint8_t)rt.tm_mon;
            out[2] = (uint8_t)rt.tm_mday;
            out[3] = (uint8_t)rt.tm_hour;
            out[4] = (uint8_t)rt.tm_min;
            out[5] = (uint8_t)rt.tm_sec;
        }
        struct tm tm;
        memset(&tm, 0, sizeof tm);
        tm.tm_year = rt.tm_year;
        tm.tm_mon = rt.tm_mon;
        tm.tm_mday = rt.tm_mday;
        tm.tm_hour = rt.tm_hour;
        tm.tm_min = rt.tm_min;
        tm.tm_sec = rt.tm_sec;
        tm.tm_isdst = -1;
        time_t t = mktime(&tm);
        rc = (t != (time_t)-1 && board_setTime(t) == 0) ? 0 : -1;
        printf("[INFO]\t%4d:------------------rtc2systemtime %d,%d,%d - %d,%d,%d %s\n", __LINE__,
               rt.tm_year, rt.tm_mon, rt.tm_mday, rt.tm_hour, rt.tm_min, rt.tm_sec, __func__);
    }
    close(fd);
    return rc;
}

int set_systemtime(int year, int month, int day, int hour, int minute, int second, int tolerance) {
    struct tm now = *GetlocaltimeZ();
    if (now.tm_year + 1900 == year && now.tm_mon + 1 == month && now.tm_mday == day &&
        now.tm_hour == hour && now.tm_min == minute && now.tm_sec == second)
        return 0;

    struct tm want;
    memset(&want, 0, sizeof want);
    want.tm_year = year - 1900;
    want.tm_mon = month - 1;
    want.tm_mday = day;
    want.tm_hour = hour;
    want.tm_min = minute;
    want.tm_sec = second;
    want.tm_isdst = -1;
    time_t t = mktime(&want);
    // A date that does not exist (31 February, hour 25) is refused rather than
    // normalised into another day.
    if (t == (time_t)-1 || want.tm_year != year - 1900 || want.tm_mon != month - 1 ||
        want.tm_mday != day || want.tm_hour != hour || want.tm_min != minute || want.tm_sec != second) {
        printf("[INFO]\t%4d:invalid time %d,%d,%d - %d,%d,%d %s\n", __LINE__, year, month, day,
               hour, minute, second, __func__);
        return 0;
    }
    if (tolerance != 0) {
        time_t cur = board_time();
        long long diff = (long long)t - (long long)cur;
        if (diff <= tolerance && diff >= -(long long)tolerance)
            return 0;
    }
    printf("[INFO]\t%4d:------------------settimeofday %d,%d,%d - %d,%d,%d\n %s\n", __LINE__, year,
           month, day, hour, minute, second, __func__);
    if (board_setTime(t) != 0)
        return 0;
    // The hardware clock follows in the background: the caller answers at once.
    const char *hw[] = {"hwclock", "--systohc", nullptr};
    board_runBackground(hw);
    return 1;
}

char toASCII(int value) {
    static const char digits[] = "0123456789ABCDEF";
    return digits[value & 0x0F];
}

int BCDtoDecimal(uint8_t value) {
    int hi = value >> 4;
    int lo = value & 0x0F;
    if (hi > 9)
        hi = 0;
    if (lo > 9)
        return hi * 10;
    return hi * 10 + lo;
}

} // extern "C"
