// The face command word fCmd (sCommon offset 44) and the face block: how
// term_main posts face commands for term_facecam and collects the results.
//
// fCmd carries one command per group at once:
//   mode    0x1000000 enrol / 0x2000000 recognise, step in bits 0-7
//   config  0x4000000, operation in bits 8-15
//   delete  0x8000000, operation in bits 16-23
#pragma once
#include <stdint.h>

#include "term/shm.h"

#define FCMD_MODE_ENROLL 0x1000000u
#define FCMD_MODE_RECOG 0x2000000u
#define FCMD_CONFIG 0x4000000u
#define FCMD_DELETE 0x8000000u
#define FCMD_GROUP_MODE 0x30000FFu     // bits a mode command owns
#define FCMD_GROUP_CONFIG 0x400FF00u
#define FCMD_GROUP_DELETE 0x8FF0000u

#define FCMD_STOP 0x0000000u
#define FCMD_ENROLL_START 0x1000001u
#define FCMD_ENROLL_START_GLASSES 0x1000002u
#define FCMD_ENROLL_CANCEL 0x1000003u
#define FCMD_ENROLL_COMPLETE 0x1000004u
#define FCMD_ENROLL_PREVIEW 0x1000005u
#define FCMD_RECOG_START 0x2000001u
#define FCMD_CONFIG_UPDATE 0x4000100u
#define FCMD_CONFIG_BUILD_TEMPLATE 0x4000300u
#define FCMD_CONFIG_GET_PERSON 0x4000400u
#define FCMD_CONFIG_ADD_PERSON 0x4000500u
#define FCMD_DELETE_PERSON 0x8060000u
#define FCMD_DELETE_FACE 0x8020000u      // face reset
#define FCMD_DELETE_RENAME 0x8110000u

// fCmdAck states.
#define FCMD_ACK_POSTED 0
#define FCMD_ACK_TAKEN 1
#define FCMD_ACK_DONE 2

// Fields of the 476-byte user record that a command carries.
#define FUSER_OFF_UID 4          // 16 bytes
#define FUSER_OFF_TYPE 22
#define FUSER_OFF_FLAG 23
#define FUSER_OFF_CARD 26        // 16 bytes
#define FUSER_OFF_CARDTYPE 42
#define FUSER_OFF_IMAGE 60       // 32 bytes
#define FUSER_OFF_RUNTIME 92     // 32 bytes: thumbnail name after recognition
#define FUSER_RECORD_SIZE 476

#ifdef __cplusplus
extern "C" {
#endif

// Clears the face block (null: the attached one) and marks it initialised. 0 or -1.
int sm_faceaInit(void *faceBlock);
// Posts cmd (with the 476-byte user record, or null) into fCmd, keeping the
// other groups. 1 when term_facecam has attached, 0 when not (still posted),
// -1 when there is no block or it was never initialised.
int sm_faceaSetCmd(uint32_t cmd, const void *user);
int sm_faceaStop(void);
int sm_faceaRecogStart(void);
// Fills the user record (476 bytes) with the user id, TYPE and the image or
// thumbnail name of the last command. 1; -1 without a record; -2 without a block.
int sm_faceaGetRecogData(void *user);

// Worker side (term_facecam). The current word; 0 without a block.
uint32_t sm_faceaGetCmd(void);
int sm_faceaGetCmdAck(void);
int sm_faceaSetCmdAck(int state);
// Clears the group of the finished command cmd, only while the word still
// holds that operation. 1 when cleared, 0 when the group changed meanwhile,
// -1 without a block.
int sm_faceaCmdDone(uint32_t cmd);

// term_main side of the thumbnail handshake: waits while thumbBusy is 1, at
// most 301 x 10 ms. 0 when it cleared, -1 on give-up or without a block.
int sm_faceaWaitThumb(void);

#ifdef __cplusplus
}
#endif
