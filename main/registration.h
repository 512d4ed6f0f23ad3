// Users registered, changed, searched and deleted from the screens of the
// user interface, the card or face read while a menu waits, and the counters.
#pragma once
#include <stdint.h>

#include "term/records.h"

#define FACE_USER_MAX 10000

// menu_sequence values: what a card or face read while the menu waits is for.
#define MENUSEQ_NONE 0
#define MENUSEQ_ENROL 11
#define MENUSEQ_FIND_WAIT 12    // 1930 kind 1 (no answer path)
#define MENUSEQ_INFO_CARD 14    // 1973 kind 1
#define MENUSEQ_FIND_FACE 21    // 1930 kind 0 (no answer path)
#define MENUSEQ_INFO_FACE 22    // 1973 kind 0, or p2 1

// FLAG_USER of a level and method of _gui_user_, and back for the answers.
uint8_t userFlagOfGui(uint8_t level, uint8_t method);
uint8_t guiLevelOfFlag(uint8_t flag);
uint8_t guiMethodOfFlag(uint8_t flag);
uint8_t userTypeOfFlag(uint8_t flag);
// The personal face threshold of new users at the face level of the settings.
uint8_t faceThresholdOfLevel(void);
// Copies at most GUI_USER_SIZE payload bytes into a zeroed record.
void guiUserTake(_gui_user_ *out, uint16_t len, const uint8_t *data);
// The text of an id field (at most 16 characters) with its NUL; its length.
int guiUserId(const char field[16], char out[17]);
// 0 when the id may be stored: not empty and accepted by the user-folder check.
int registIdUsable(const char *id);

// 1922 kind 0 normal, 1 glasses, 2 camera test.
void menuUserRegistFaceStart(uint8_t kind, uint16_t len, const uint8_t *guiUser);
// 1923 -> 2923.
void menuUserUIDCheckDuplicate(int cmd, uint16_t len, const uint8_t *id);
// 1920 -> 2920, 2933.
void menuUserRegistSave(uint16_t len, const uint8_t *guiUser);
// 1940 -> 2940, 2933.
void menuUserChangeSave(uint16_t len, const uint8_t *guiUser);
// 1931 p1 0 -> 2931, 2933.
void menuUserDelete(uint16_t len, const uint8_t *uid);
// 1932 p2 0 -> 2933, 2932.
void menuUserDeleteAll(int userClass);
// 1930 / 1973 searches; the answer code is cmd + 1000.
void menuUserInfo_for(int cmd, uint8_t kind, uint16_t len, const uint8_t *id);
// 1973 with p2 1: the next face read answers the search.
void menuUserInfo_forFace(int cmd);
void menuUserInforAck_for(int code, int kind, int notFound, const DbUserMin *user);
// A card or face read while a menu waits (called from the "MSGQ" thread).
void menuCardUserDataAck(const char *card, int length);
void menuUserFaceDataAck(const char *uid, int length);
// 1974 -> 2974.
void menuGetAdminUser(void);
// 2933 with USER_COUNT; p1 0 from the screens, 1 after network changes.
void menuUserReqInfo(void);
void menuUserReqInfoP1(uint8_t p1);
// 1926.
void menuItemReset(void);
// Empty; nothing calls it.
void userDbUserMin(void);
