// Message-queue client of the daemons and the queue message transport.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "term/records.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Transport (shared with the server side of term_main) ----------------
// Sends pkt on queue qid: the bytes from cmd up to len + 12 (the board's size,
// which counts the mtype word too), never more than the message holds.
// flags: 0 or IPC_NOWAIT. 0 or -1.
int msgq_send(int qid, const MsgQPacket *pkt, int flags);
// Receives one message of `mtype` (0: any) asking for `want` bytes after the
// mtype word, with MSG_NOERROR | flags. The packet is zeroed first. Returns the
// number of bytes that arrived after mtype, or -1.
int msgq_recv(int qid, MsgQPacket *pkt, size_t want, long mtype, int flags);
// Fills pkt: zeroed, the header fields, then len bytes of data (len is cut to
// the 488 the message holds). Returns pkt.
MsgQPacket *msgq_make(MsgQPacket *pkt, int mtype, int cmd, uint8_t p1, uint8_t p2, uint16_t len,
                      const void *data);
// The payload length that can be trusted: pkt->len when the bytes arrived,
// -1 when the length field claims more than the `got` bytes received.
int msgq_checkedLen(const MsgQPacket *pkt, int got);

// ---- Client (term_io, term_facecam) --------------------------------------
int msgQClientStarting(int unused);
int msgQClientEnding(void);
int readFromClientMsgQ(MsgQPacket *buffer, int nowait, long mtype);
int sendtoServerMsgQ(MsgQPacket pkt);
int sendClienttoClientMsgQ(MsgQPacket pkt);
int global_msgQSendCmd_toServer(int mtype, int cmd, uint8_t p1, uint8_t p2, uint16_t len,
                                const void *data);

// ---- Byte ring (single producer, single consumer) ------------------------
typedef struct ByteRing {
    int32_t put;
    int32_t get;
    int32_t size;
    int32_t count;
    uint8_t *buffer;
} ByteRing;

int queue_init(ByteRing *q, int size);
void queue_clear(ByteRing *q);
void queue_destory(ByteRing *q);
int queuePutByte(ByteRing *q, uint8_t b);
int queueGetByte(ByteRing *q, uint8_t *b);
int queuePutBytes(ByteRing *q, int n, const uint8_t *src);
int queueGetBytes(ByteRing *q, int n, uint8_t *dst);

#ifdef __cplusplus
}
#endif
