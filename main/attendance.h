// Attendance, meal and work states: the work state from the time windows,
// the keys of the recognition screen, meal counting and the meal door, the
// attendance and meal settings, the log search of the log screens and the
// deletion of old log rows.
#pragma once
#include <stdint.h>

#include "system.h"
#include "term/records.h"

#define ATT_SETTINGS_SIZE 18
#define ATT_TIME_SIZE 17

// The meal picked on the recognition screen (p2 of GUI 2020).
extern Shared<uint32_t> g_mealPick;

// Work state (attendance) or meal period (cafeteria); every supervision tick
// with 0 (evaluated at seconds 0 and 30), with 1 to evaluate and notify now.
void SetAttendance(int force);

// GUI 2020 as the dispatcher hands it: menu closed, the meal pick kept,
// key 36 the door bell, every other key to process_QT_Alarm_Button.
void alarmButtonCommand(uint8_t key, uint8_t mealPick);
void process_QT_Alarm_Button(int key);
void keyNoneMode(int key);
void SetWorkState(int state);
void ConfirmButton(int key);
// Sends the mode key to term_io (13) for the current user.
void sendAuthMsgtoRS422_user(uint32_t modeKey, const DbUserMin *user);

// Called by the event-log writer for every row written in cafeteria mode.
void CheckupMealCount(int auth, int state);

// 1983, 1984.
void menuSetAttendance(uint8_t p1, uint16_t len, const uint8_t *data);
void menuSetAttendanceTime(uint8_t p1, uint16_t len, const uint8_t *data);
// 1975 (page) and 1976 (count) with a 40-byte GUI_USERLOG.
void menuGetUserLog(int code, uint8_t p1, uint16_t len, const uint8_t *query);
// 2032: the oldest 100,000 rows go.
void deleteOldLog(void);
// Cafeteria mode: 2914 with the meal counters.
void SetModetoAttGUI(void);
