// term_facecam: the daemon's shared state, its message helpers and the
// start and stop of its worker threads.
#pragma once
#include <pthread.h>
#include <semaphore.h>
#include <stdint.h>
#include <stdio.h>

#include <atomic>

#include "term/dlog.h"
#include "term/facecmd.h"
#include "term/records.h"
#include "term/rec_shm.h"

// The day-log level of the command line (0: no day log).
extern int g_fcLogLevel;

// Diagnostic line in the terminal's format. With a day log open, d_print
// prints it and keeps it for the file (a message carries its own line end,
// so the day file holds one a line); without one it goes to stdout only.
#define FC_LOG(fmt, ...)                                                           \
    do {                                                                           \
        if (g_fcLogLevel == 0)                                                     \
            printf("[INFO]\t%4d:" fmt " %s\n", __LINE__, ##__VA_ARGS__, __func__); \
        else                                                                       \
            d_print(0, "[INFO]\t%4d:" fmt " %s\n", __LINE__, ##__VA_ARGS__, __func__);\
    } while (0)

// A 16-byte user id field as text.
#define USER_ID_MAX_TEXT 17

typedef struct FACEA {
    std::atomic<int32_t> *running;  // the daemon's run flag
    int32_t threshold;              // recognition threshold in use
    void *p2userTbl;                // shared segment base
    sCommon *p2sc;                  // common area
    faceaBlock *faceBlock;          // segment base + 1 MiB
    int32_t spare;                  // 0
} FACEA;

extern FACEA facea;
extern std::atomic<int32_t> g_running;
extern uint8_t g_userData[FUSER_RECORD_SIZE];
extern uint8_t g_FaceData[6];
extern std::atomic<int32_t> g_Color_View;
extern std::atomic<int32_t> usingRecognize;
extern std::atomic<int32_t> usingInitAlgo;
extern sem_t g_semDetectionLoop;
// Set by facea_Stop once every thread that reads the camera frames has ended;
// the capture thread releases the frame buffers only then.
extern std::atomic<bool> g_frameReadersDone;

// The common area and the face block; null without a shared segment.
sCommon *fc_common(void);
faceaBlock *fc_faceBlock(void);
// Whole-word access to a common-area word (no-op / 0 without a segment).
int32_t fc_get(int32_t sCommon::*field);
void fc_set(int32_t sCommon::*field, int32_t v);
// Sleeps that many milliseconds.
void fc_sleepMs(int ms);

int msgQSendCmd_faceCamera(int cmd, uint8_t p1, uint8_t p2, int len, const void *data);
int msgQSendCmd_toRs422(int cmd, uint8_t p1, uint8_t p2, int len, const void *data);
void facea_set_cmd(int command, const uint8_t settings[6]);
void facea_init(int spare, int perUser, int code, const char *uid);
void facea_release(void);
int facea_Start(void);
void facea_Stop(void);
int face_initSharedMemory(FACEA *f);
void initialVariable(void);
void cleanupThread(pthread_t *handle);
void getElapsedTime(double start, double end);
void *faceCmd_thread(void *arg);
int face_delete_user(FACEA *f, uint32_t op);
int face_get_user(FACEA *f);
int face_add_user(FACEA *f);
// One message of the client queue through the command table.
void facecam_dispatch(const MsgQPacket *pkt, int got);
