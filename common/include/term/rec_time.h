// Time records as they are stored in files and carried in messages.
#pragma once
#include <stddef.h>
#include <stdint.h>

// Year modulo 100, month, day, hour, minute, second.
typedef struct TimeB6 {
    uint8_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
} TimeB6;

// Full year, month, day, hour, minute, second, weekday (0 = Sunday).
typedef struct TimeB8 {
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t weekday;
} TimeB8;

#ifdef __cplusplus
static_assert(sizeof(TimeB6) == 6, "TimeB6 layout");
static_assert(sizeof(TimeB8) == 8, "TimeB8 layout");
static_assert(offsetof(TimeB8, month) == 2 && offsetof(TimeB8, weekday) == 7, "TimeB8 layout");
#endif
