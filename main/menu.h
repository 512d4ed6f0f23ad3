// Settings snapshot sent to the user interface (_gui_menu_) and the settings
// commands of the GUI link.
//
// A settings command is applied only when its p1 is not 0 (1 from the
// screens, 2 or 4 from the network side) and its payload has the length the
// handler reads. It is always answered with the request number plus 1000,
// p1 0 when the request's p1 was 1 and 1 otherwise, p2 1 when the change is
// not in force. A change is put in force only once both copies of the
// settings file hold it; then it is sent again as 2908, carried out and
// written to the control log. A change the disk did not take is answered as
// not applied and leaves everything as it was (2908 then shows the record in
// force, for the screen that edited its copy).
#pragma once
#include <stdint.h>

#include <atomic>
#include <functional>

#include "term/records.h"

#define MENU_FACE_SIZE 5
#define MENU_LCD_SIZE 7
#define MENU_SOUND_SIZE 3
#define MENU_DEVICE_SIZE 27
#define MENU_REGISTER_SIZE 7

// Fills the 380-byte snapshot from the settings and the runtime counters.
void menuSetDefaultGui(_gui_menu_ *out);
// Snapshot -> 2908, p1 menuState.
void menuSetEnv(void);
// Snapshot -> 2907, p1 kind; the enrolment sequence is reset.
void menuSetDefault(int kind);
// Administrator state from the administrator counter; saved and sent on
// change. It follows the counter also when the save fails (logged).
void menuUserUpdateEnv(void);
// A settings command's change through saveEnvChange (flag 1): true once both
// copies hold it and it is in force; false with nothing changed, after the
// snapshot of the record in force went out (2908).
bool menuSaveChange(const std::function<void(TmSetEnv &)> &change);
// Pushes the settings to the user interface and the daemons: kind 7 after a
// settings change or the hello, any other kind after a settings reset.
void menuLoadofReset(int kind);

// 1950, 1951, 1954, 1981, 1982.
void menuSetFace(uint8_t p1, uint16_t len, const uint8_t *data);
void menuSetLCD(uint8_t p1, uint16_t len, const uint8_t *data);
void menuSetSOUND(uint8_t p1, uint16_t len, const uint8_t *data);
void menuSetDevice(uint8_t p1, uint16_t len, const uint8_t *data);
void menuSetRegister(uint8_t p1, uint16_t len, const uint8_t *data);
// 1957: kind 0 logs, 1 settings, 2 everything (then the board restarts).
void menuSetClearAck(int kind);

// Kept for the callers of older software; they do nothing.
void menuClearImage(void);
void menuUserCardDataAck(void);
void old_UserSendtoRS422(void);
void new_UserSendtoRS422(void);

// Mode of the controller as last reported; nothing in this build sets it.
extern std::atomic<char> g_Cnt_Mode;
// Waits once a second, for at most 621 s, until g_Cnt_Mode equals target:
// 0 when it does, -1 at the end of the wait.
int check_mode(char target);

// The settings, attendance and log commands of the link (1950-1984, 2020,
// 2032): 0 when cmd is one of them and was handled, -1 otherwise. payload
// holds len bytes.
int menuDispatch(int cmd, uint8_t p1, uint8_t p2, uint16_t len, const uint8_t *payload);
