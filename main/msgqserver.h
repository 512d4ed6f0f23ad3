// Server side of the daemon queues: creation, draining, removal, the receive
// loop that dispatches by sender, and the sends to term_io and term_facecam.
#pragma once
#include <stdint.h>
#include <string.h>

#include "term/records.h"

int msgQueueStarting(void);
int msgQueneEnding(void);
// Blocking receive from the server queue; returns the bytes that arrived
// after the mtype word, or -1.
int readfromServerMsgQ(MsgQPacket *buffer);
int SendMsgTo(int id, int cmd);
int SendMsgToID(int id, int cmd, uint8_t p1, uint8_t p2, uint16_t len, const void *data);
int sendtoClientMsgQ(MsgQPacket pkt);
int clearCliMsgQ(long mtype);
int getCountServerMsgQ(void);
int getCountCliMsgQ(void);
int SendMsgTo_alsaPlay(uint32_t sound, uint8_t instant);
int main_alsaReset(void);
// Stop path: sends without waiting (a full queue must not hang the stop).
int SendMsgToNoWait(int id, int cmd);
// Ends a receive blocked in "MSGQ" so the thread sees the stop.
void msgQueueWake(void);

void *threadMSGQfunction(void *name);

// Handlers are called as handler(cmd, p), p pointing at the p1 byte of the
// received message: p1 at p[0], p2 at p[1], len (u16 LE) at p[2..3], the
// payload from p[4]. The dispatcher has checked that len bytes arrived.
static inline uint8_t msg_p1(const uint8_t *p) { return p[0]; }
static inline uint8_t msg_p2(const uint8_t *p) { return p[1]; }
static inline uint16_t msg_len(const uint8_t *p) { return (uint16_t)(p[2] | (p[3] << 8)); }
static inline const uint8_t *msg_data(const uint8_t *p) { return p + 4; }
// Copies the payload into dst when it holds at least `need` bytes; 0 or -1.
static inline int msg_take(const uint8_t *p, void *dst, uint16_t need) {
    if (msg_len(p) < need)
        return -1;
    memcpy(dst, msg_data(p), need);
    return 0;
}

extern const uint32_t g_AudioSiren[4];
