// Users that arrive and leave over the network: a fixed in-memory queue that
// the "SUB" thread applies one entry at a time while the management function
// is on, and the commands with which the user interface hands unsent users
// and log rows to the management server and confirms them.
#pragma once
#include <stdint.h>

#define NETQ_SIZE 20000
#define NETQ_ENTRY_SIZE 508
#define NETQ_KIND_REGIST 32
#define NETQ_KIND_DELETE 16   // kinds 0..4: deletion of a user class

// Entry: 486-byte _gui_user_ (kind 32), 16-byte UID at 486 (kind 16), the
// received length of that UID at 502 (u16), the kind at 504 (i32).
struct NetQueue {
    uint8_t entries[NETQ_SIZE][NETQ_ENTRY_SIZE];
    int32_t front;
    int32_t rear;
    int32_t count;
};

// 0 queued; -1 full (the entry is dropped and logged).
int netEnqueue(NetQueue *q, const uint8_t entry[NETQ_ENTRY_SIZE]);
// 1 taken, 0 empty.
int netDequeue(NetQueue *q, uint8_t out[NETQ_ENTRY_SIZE]);
int netIsFull(NetQueue *q);
int netIsEmpty(NetQueue *q);
void netInitQueue(NetQueue *q);
// Entries waiting in the queue of term_main.
int netQueueCount(void);

// 1927 (kind 32, the 486-byte record), 1931 p1 1 (kind 16, the UID), 1932
// with p2 not 0 (kind = class, no data). 0 queued, -1 dropped.
int userNetEnQueue(int kind, uint16_t len, const uint8_t *data);
// Applies one queued entry (every fourth "SUB" tick).
void userNetDeQueue(void);
// Empties the queue (the hello); the dropped entries are logged.
void userNetQueueClear(void);

void menuUserRegistSaveNet(uint16_t len, const uint8_t *record);
void menuUserDeleteNet(uint16_t len, const uint8_t *uid);
void menuUserDeleteAllNet(int userClass);
void menuUserReqInfoNet(void);
// The user's folder text for uid (the folder is created); its length or -1.
int makeGenerateFilePath4User(const char *uid, char *out, int outSize);

// Synchronisation with the management server.
void netNewUserCount(void);                                    // 2039 -> 3032
void netNewLogCount(void);                                     // 2040 -> 3033
void getNewUser_forNet(void);                                  // 2041 -> 3034
void sendOkNewUser_forNet(uint16_t len, const uint8_t *info);  // 2042
void getNewLog_forNet(void);                                   // 2043 -> 3035
void sendOkNewLog_forNet(uint16_t len, const uint8_t *row);    // 2044
void getUserData_forNet(uint16_t len, const uint8_t *index);   // 2045 -> 3036
void resendUser_forNet(uint8_t p1, uint16_t len, const uint8_t *uid);  // 2026
