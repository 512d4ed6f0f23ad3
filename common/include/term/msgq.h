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

// ---- Who may use a queue or the shared block ------------------------------
struct ipc_perm;
// 1 when the object was made by this process's effective user, still belongs
// to it and grants nothing to group or others; else 0, with the reason in why.
int ipc_permIsOurs(const struct ipc_perm *perm, char *why, size_t whyLen);
// The queue of `key`, made with IPC_CREAT | IPC_EXCL and mode 0600. One that
// exists is used only when ipc_permIsOurs holds; another user's queue (or one
// open to others) is removed and made again. -1 (reason logged) when it
// cannot be removed or made: nothing may then be sent or received on it.
int msgq_openOwned(int key);

// ---- Client (term_io, term_facecam) --------------------------------------
// Opens both queues as msgq_openOwned does; 0 or -1.
int msgQClientStarting(int unused);
// The client queue opened by msgQClientStarting, or -1.
int msgq_clientQueue(void);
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
