// Shared block of the daemons (layout in term/rec_shm.h): creation, areas and
// the accessors of the common area. Every accessor attaches on first use.
// Values shared with other processes are polled, never locked.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "term/rec_shm.h"

#ifdef __cplusplus
extern "C" {
#endif

// Types for sm_getSharedMemory.
#define SM_TYPE_FACEA 4
#define SM_TYPE_TASK 5

// Creates the block (initialising sCommon) or attaches the existing one.
// The block's address, or null.
void *sm_initSharedMemory(void);
// Attaches on first use; with out given stores the face block (type 4), the
// task mailboxes (type 5) or the block start (any other type) there. Returns
// the block start, null when it cannot be attached.
#ifdef __cplusplus
void *sm_getSharedMemory(void **out = 0, int type = 0);
#else
void *sm_getSharedMemory(void **out, int type);
#endif
void *sm_getSharedAddress(void);
void *sm_getSharedCommonAddress(void);
void sm_setSharedAddress(void *p);
// Area addresses; null when the block cannot be attached.
void *sm_getSharedRs422Address(void);
void *sm_getSharedTaskAddress(void);
void *sm_getSharedFaceaAddress(void);
// Areas this terminal does not have: always null.
void *sm_getSharedManagerAddress(void);
void *sm_getSharedUserAddress(void);
void *sm_getSharedBleAddress(void);

// Common area. Without a block the value getters return -1, setters -1.
int sm_getFaceaCamOpMode(void);
int sm_setFaceaCamOpMode(int v);
int sm_faceaCamOff(void);
// Asks for the camera and waits up to 31 x 100 ms for it to run; 1.
int sm_faceaCamOn(void);
int sm_getCamOpModeStatus(void);
int sm_getFlagFaceaRun(void);          // negative reads as 0
int sm_setFlagFaceaRun(int v);         // v > 2 refused: returns the current value
int sm_getFlagRecogMode(void);         // negative reads as 0
int sm_setFaceEnrollStart(int v);      // 0 also clears voiceBusy
int sm_doorRingSet(void);
int sm_setcamOpSleep(void);
int sm_getUserMenuStatus(void);
// Handshakes with the other side: set the flag, then poll every 100 ms (at
// most 200 times) until it is cleared. 0 when it was, -1 on give-up.
int sm_checkForUserDelete(void);
int sm_checkForUserAdd(void);
// The other side's answer: clears the flag. 0, or -1 without a block.
int sm_setUserDelete(void);
int sm_setUserAdd(void);

// Task mailboxes: n is clamped to SM_TASK_MSG_MAX; the stored length, or -1.
int sm_taskWriteClientMsg(const void *bytes, int n);
int sm_taskWriteServerMsg(const void *bytes, int n);
// *outLen: the room in out on entry, the message length on return (at most
// the room is copied). The length, 0 when the mailbox is empty, -1 on error.
int sm_taskReadClientMsg(void *out, int *outLen);
int sm_taskReadServerMsg(void *out, int *outLen);

// Manager area (absent on this terminal).
int sm_envSetNetworkTCP(const void *settings);   // -1
int sm_envSetDevice(const void *settings);       // -1
// status 0, text cleared (text holds at least 16 bytes); returns 1.
int sm_getManagerStatus(int *status, char *text);
int sm_saveInfo(const void *info);
int sm_setUpgrade(int v);
int sm_mgrSetEventCmd(int cmd);
int sm_listWhiteBlackList(void);                 // -1
int sm_delAllWhiteBlackList(void);               // -1
int sm_findWhiteBlackList(const void *id);       // -1
int sm_isWhiteList(const void *id);              // 0
int sm_isBlackList(const void *id);              // 0
int sm_mgrSetEventStatCmd(int v);
int sm_mgrSetEventAuthCmd(int v);
int sm_mgrSetEventUserCmd(int v);
int ble_printCurrentList(void);

// Local time as six BCD bytes (year % 100, month, day, hour, minute, second); 1.
int sm_getTime(uint8_t out[6]);
int sm_makeDomainIDfromCardNo(uint8_t out[8], const uint8_t *card);
int sm_makeUIDfromDomainID(char *out, int size, const uint8_t *bytes);
// -2 when every bit of mask is set in cur_imx6_err, else 0.
int check_WorkWell_bit(int mask);
// The command line of pid (0 = own) into buffer (256 bytes).
char *get_process_name_by_pid(int pid, char *buffer);

#ifdef __cplusplus
}
#endif
