// Layout of the shared block: the common area sCommon at 0, the serial-link
// area, the task mailboxes and the face block at 1 MiB. Every word that two
// processes share is an aligned 32-bit word; read and write it only with the
// sm_ld32 / sm_st32 / sm_cas32 helpers below, never as a plain field, so a
// poller re-reads memory each time and no write is torn.
#pragma once
#include <stddef.h>
#include <stdint.h>

#define SHM_KEY 7190
#define SHM_SIZE 52428800u          // 0x3200000
#define SHM_CREATION_WORD 0x0F5AA5F0
// Owner only, as the queues: every daemon runs as the same user.
#define SHM_MODE 0600

#define SHM_OFF_COMMON 0u
#define SHM_COMMON_SIZE 1024u
#define SHM_OFF_RS422 1024u
#define SHM_OFF_TASK 10240u
#define SHM_OFF_FACEA 1048576u

// Common area (p2sc in the daemons). Fields named "rsvN" are unused bytes.
typedef struct sCommon {
    int32_t smFlag;            // 0   SHM_CREATION_WORD once initialised
    int32_t cur_imx6_err;      // 4   device error mask
    int32_t flagFacea;         // 8   -1, then smFlag once term_facecam attached
    int32_t flagUser;          // 12  -1
    int32_t flagMgrArea;       // 16  -1: manager area absent
    int32_t flagSpare;         // 20  -1
    int32_t i2cBusy;           // 24
    int32_t capturePause;      // 28
    int32_t flagFaceaRun;      // 32  0-2
    int32_t rsv36;
    int32_t lightMode;         // 40  bit 0x20: keep the LEDs on
    int32_t fCmd;              // 44  face command word (term/facecmd.h)
    int32_t rsv48;
    int32_t fCmdAck;           // 52  0 posted, 1 taken, 2 done
    int32_t camOpMode;         // 56
    int32_t recogMode;         // 60  1 per-user check, 0 search all
    char recogUid[32];         // 64  16 characters used
    char lastRecogUid[32];     // 96
    uint8_t rsv128[48];
    uint8_t cardType;          // 176
    uint8_t adminFlag;         // 177
    uint8_t authCode;          // 178 0x11, 0x21, 0x22, 0x31
    uint8_t rsv179;
    char typeText[4];          // 180 "hh\0" "0"
    uint8_t rsv184[72];
    int32_t camOpModeStatus;   // 256
    int32_t faceEnrollStart;   // 260 0-6
    int32_t voiceBusy;         // 264
    int32_t recogCamera;       // 268 0 colour, 1 IR, 2 further IR mode
    int32_t doorRing;          // 272
    int32_t createMark;        // 276 4 at creation
    int32_t camOpSleep;        // 280
    int32_t rsv284;
    int32_t recogHold;         // 288
    int32_t engineOpt;         // 292
    int32_t engineOptValue;    // 296
    int32_t recogState;        // 300
    int32_t keepEnrolPhotos;   // 304
    int32_t rsv308;
    int32_t userMenuStatus;    // 312
    int32_t userDeleteFlag;    // 316
    int32_t userAddFlag;       // 320
    int32_t recogPending;      // 324
    int32_t previewCopyFlag;   // 328
    uint8_t rsv332[692];
} sCommon;

// Task mailboxes at SHM_OFF_TASK; a length of 0 means empty.
#define SM_TASK_MSG_MAX 255
typedef struct sTaskMailbox {
    int32_t rsv0;
    int32_t clientLen;         // +4
    char clientMsg[256];       // +8   255 bytes and a zero
    int32_t serverLen;         // +264
    char serverMsg[256];       // +268
} sTaskMailbox;

// Face block at SHM_OFF_FACEA.
#define FACEA_BLOCK_SIZE 972
typedef struct faceaBlock {
    int32_t initMark;          // 0   1 after sm_faceaInit
    int32_t version;           // 4   0x10000 after sm_faceaInit
    int32_t rsv8;
    uint8_t thresholdLevel;    // 12  settings byte 63
    uint8_t rsv13[3];
    uint8_t faceOption;        // 16  settings byte 64
    uint8_t configValid;       // 17
    uint8_t thumbMode;         // 18  settings byte 62
    uint8_t deviceOption;      // 19  settings byte 114
    uint8_t manualThreshold;   // 20  settings byte 65
    uint8_t failFaceSeconds;   // 21  settings byte 66 + 2, 0 when that is 0
    uint8_t rsv22[2];
    int32_t thumbRequest;      // 24
    int32_t failFaceCount;     // 28
    int32_t thumbBusy;         // 32
    int32_t addResult;         // 36  FACE_ADD_*: the last add of a person, set by term_facecam
    char addUid[16];           // 40  the person that result belongs to
    uint8_t rsv56[84];
    char imageName[32];        // 140 record image name / enrolment photo path
    uint8_t rsv172[96];
    char thumbName[32];        // 268 thumbnail of the last recognition
    uint8_t rsv300[96];
    char renameUid[32];        // 396 new id of a rename (16 used)
    uint8_t rsv428[544];
} faceaBlock;

// addResult: term_main clears it before it asks for an add; term_facecam
// writes addUid, then the result, once the engine has answered.
#define FACE_ADD_PENDING 0
#define FACE_ADD_DONE 1
#define FACE_ADD_REFUSED 2

#ifdef __cplusplus
static_assert(sizeof(sCommon) == SHM_COMMON_SIZE, "sCommon layout");
static_assert(offsetof(sCommon, cur_imx6_err) == 4 && offsetof(sCommon, flagFacea) == 8 &&
              offsetof(sCommon, flagUser) == 12 && offsetof(sCommon, flagMgrArea) == 16 &&
              offsetof(sCommon, flagSpare) == 20 && offsetof(sCommon, i2cBusy) == 24 &&
              offsetof(sCommon, capturePause) == 28 && offsetof(sCommon, flagFaceaRun) == 32 &&
              offsetof(sCommon, lightMode) == 40 && offsetof(sCommon, fCmd) == 44 &&
              offsetof(sCommon, fCmdAck) == 52 && offsetof(sCommon, camOpMode) == 56 &&
              offsetof(sCommon, recogMode) == 60 && offsetof(sCommon, recogUid) == 64 &&
              offsetof(sCommon, lastRecogUid) == 96 && offsetof(sCommon, cardType) == 176 &&
              offsetof(sCommon, adminFlag) == 177 && offsetof(sCommon, authCode) == 178 &&
              offsetof(sCommon, typeText) == 180, "sCommon layout");
static_assert(offsetof(sCommon, camOpModeStatus) == 256 &&
              offsetof(sCommon, faceEnrollStart) == 260 && offsetof(sCommon, voiceBusy) == 264 &&
              offsetof(sCommon, recogCamera) == 268 && offsetof(sCommon, doorRing) == 272 &&
              offsetof(sCommon, createMark) == 276 && offsetof(sCommon, camOpSleep) == 280 &&
              offsetof(sCommon, recogHold) == 288 && offsetof(sCommon, engineOpt) == 292 &&
              offsetof(sCommon, engineOptValue) == 296 && offsetof(sCommon, recogState) == 300 &&
              offsetof(sCommon, keepEnrolPhotos) == 304 &&
              offsetof(sCommon, userMenuStatus) == 312 &&
              offsetof(sCommon, userDeleteFlag) == 316 && offsetof(sCommon, userAddFlag) == 320 &&
              offsetof(sCommon, recogPending) == 324 && offsetof(sCommon, previewCopyFlag) == 328,
              "sCommon layout");
static_assert(sizeof(sTaskMailbox) == 524 && offsetof(sTaskMailbox, clientLen) == 4 &&
              offsetof(sTaskMailbox, clientMsg) == 8 && offsetof(sTaskMailbox, serverLen) == 264 &&
              offsetof(sTaskMailbox, serverMsg) == 268, "task mailbox layout");
static_assert(sizeof(faceaBlock) == FACEA_BLOCK_SIZE, "faceaBlock layout");
static_assert(offsetof(faceaBlock, version) == 4 && offsetof(faceaBlock, thresholdLevel) == 12 &&
              offsetof(faceaBlock, faceOption) == 16 && offsetof(faceaBlock, configValid) == 17 &&
              offsetof(faceaBlock, thumbMode) == 18 && offsetof(faceaBlock, deviceOption) == 19 &&
              offsetof(faceaBlock, manualThreshold) == 20 &&
              offsetof(faceaBlock, failFaceSeconds) == 21 &&
              offsetof(faceaBlock, thumbRequest) == 24 && offsetof(faceaBlock, failFaceCount) == 28 &&
              offsetof(faceaBlock, thumbBusy) == 32 && offsetof(faceaBlock, addResult) == 36 &&
              offsetof(faceaBlock, addUid) == 40 && offsetof(faceaBlock, imageName) == 140 &&
              offsetof(faceaBlock, thumbName) == 268 && offsetof(faceaBlock, renameUid) == 396,
              "faceaBlock layout");
static_assert(SHM_OFF_RS422 >= SHM_OFF_COMMON + sizeof(sCommon) &&
              SHM_OFF_FACEA >= SHM_OFF_TASK + sizeof(sTaskMailbox) &&
              SHM_OFF_FACEA + sizeof(faceaBlock) <= SHM_SIZE && SHM_OFF_FACEA % 8 == 0 &&
              SHM_OFF_TASK % 8 == 0, "shared block areas");
#endif

// Whole-word access to the shared words (sequentially consistent, so the
// byte fields written before a flag are visible to whoever sees the flag).
static inline int32_t sm_ld32(const int32_t *p) { return __atomic_load_n(p, __ATOMIC_SEQ_CST); }
static inline void sm_st32(int32_t *p, int32_t v) { __atomic_store_n(p, v, __ATOMIC_SEQ_CST); }
// Stores desired when *p still holds *expected; else puts the current value in
// *expected. 1 when stored.
static inline int sm_cas32(int32_t *p, int32_t *expected, int32_t desired) {
    return __atomic_compare_exchange_n(p, expected, desired, 0, __ATOMIC_SEQ_CST,
                                       __ATOMIC_SEQ_CST) ? 1 : 0;
}
