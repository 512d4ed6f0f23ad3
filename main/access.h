// Access decision for card (1201) and face (1202) events, the door decision
// and the event-log row writers.
#pragma once
#include <stdint.h>

#include "term/records.h"

#define CARD_RECORD_SIZE 283   // the reader's target record
#define CARD_STRING_LEN 11

// eventFlags bits
#define EVF_FACE 0x0400
#define EVF_CARD 0x2000
#define EVF_FACE_WAIT 0x4000
#define EVF_8000 0x8000
#define EVF_KEEP_HOLD 0x0020

extern info_s tinfo;
extern DbUserMin g_loginUser_min;
extern DbUserMin g_cardUser_min;
extern uint8_t nt[CARD_RECORD_SIZE];

// A card or face id read while a menu waits for one (enrolment, search);
// set by the menu code, null while none listens.
typedef void (*MenuAuthInput)(int cmd, const char *id, int length);
extern MenuAuthInput g_menuAuthInput;

void rfidEventProcess(int cmd, const uint8_t *p);
// Ends the display of the last result (scheduler, when its countdown ends).
void ResetRfidFlag(void);

// The 11-character card string of a target record (at least 13 bytes).
void makeCardString(const uint8_t *record, char out[CARD_STRING_LEN + 1]);
// Door decision for a granted user: 2104 to term_io or nothing.
int SendAuthMsgToGUI(int kind, const DbUserMin *user);
int CheckDoorOpen(void);
int getCountDayofWeek(int weekday, const UserVx *vx, uint8_t out[40]);
void menuDeviceControl(uint8_t ledMode, uint8_t cardHold, uint8_t faceHold);
// The screen ended the result (GUI 2001): cards and faces are taken again at
// once, but the face just granted stays suppressed while it is still in front
// of the camera (term_facecam lets it go when it leaves), so one showing is
// not granted twice and its new hold does not lock out the next person.
void menuResultEnded(void);
int CheckCameraSave(int auth);
// The auth-method byte of info_s from FLAG_USER.
uint8_t authMethodOfFlag(uint8_t flag);
int SetRfidUserLog(DbUserMin *user, int auth, uint32_t modeKey);
int SetFaceLog(DbUserMin *user, int auth, uint32_t modeKey);
int SetCafeLog(DbUserMin *user, int auth, uint32_t key, char source, int mealPick);
void SetRfidLog(void);
int checkFlagFaceUser(int cmd);
int checkFlagFaceNCard(int cmd);
int checkFlag1N1(void);
int CheckVisitableTime(const DbUserMin *user, const TimeB8 *now);
int CheckExpired(const uint8_t bcd3[3]);
// GUI 2027: customer number typed for a face-and-customer-number user.
void userInfoAck_forFace(uint8_t p1, uint16_t len, const uint8_t *id);
