// Queue message transport, the daemons' queue client and the byte ring.
#include "term/msgq.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <unistd.h>

#include <new>

namespace {

// What the kernel sees: a native long, then the 496 bytes from cmd on, with
// room for a receiver that asks for 500 bytes.
constexpr size_t kBody = sizeof(MsgQPacket) - offsetof(MsgQPacket, cmd);
static_assert(kBody == 496, "queue body");
struct KernelMsg {
    long mtype;
    uint8_t body[kBody + 4];
};

int g_serverQ = -1;
int g_clientQ = -1;

// Every participant may create the queues; only the terminal's own user may
// use them.
constexpr int kQueueMode = 0600;

} // namespace

extern "C" {

int msgq_send(int qid, const MsgQPacket *pkt, int flags) {
    if (qid < 0 || !pkt)
        return -1;
    KernelMsg k;
    k.mtype = pkt->mtype;
    memcpy(k.body, &pkt->cmd, kBody);
    size_t len = pkt->len > MSGQ_DATA_MAX ? MSGQ_DATA_MAX : pkt->len;
    // The board counts the mtype word in the size; never send past the body.
    size_t size = len + MSGQ_HEADER;
    if (size > kBody)
        size = kBody;
    for (;;) {
        if (msgsnd(qid, &k, size, flags) == 0)
            return 0;
        if (errno != EINTR)
            return -1;
    }
}

int msgq_recv(int qid, MsgQPacket *pkt, size_t want, long mtype, int flags) {
    if (qid < 0 || !pkt)
        return -1;
    KernelMsg k;
    if (want > kBody + 4)
        want = kBody + 4;
    ssize_t got;
    do {
        got = msgrcv(qid, &k, want, mtype, flags | MSG_NOERROR);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        return -1;
    memset(pkt, 0, sizeof *pkt);
    pkt->mtype = (int32_t)k.mtype;
    memcpy(&pkt->cmd, k.body, (size_t)got < kBody ? (size_t)got : kBody);
    return (int)got;
}

MsgQPacket *msgq_make(MsgQPacket *pkt, int mtype, int cmd, uint8_t p1, uint8_t p2, uint16_t len,
                      const void *data) {
    memset(pkt, 0, sizeof *pkt);
    pkt->mtype = mtype;
    pkt->cmd = cmd;
    pkt->p1 = p1;
    pkt->p2 = p2;
    // Nothing beyond the message is ever written or sent.
    pkt->len = len > MSGQ_DATA_MAX ? MSGQ_DATA_MAX : len;
    if (pkt->len && data)
        memcpy(pkt->data, data, pkt->len);
    return pkt;
}

int msgq_checkedLen(const MsgQPacket *pkt, int got) {
    int have = got - (int)(MSGQ_HEADER - sizeof(int32_t));
    if (!pkt || have < 0 || pkt->len > MSGQ_DATA_MAX || (int)pkt->len > have)
        return -1;
    return pkt->len;
}

int ipc_permIsOurs(const struct ipc_perm *perm, char *why, size_t whyLen) {
    uid_t me = geteuid();
    const char *bad = nullptr;
    if (perm->uid != me || perm->cuid != me)
        bad = "another user's";
    else if (perm->mode & 077)
        bad = "open to other users";
    if (!bad)
        return 1;
    if (why && whyLen)
        snprintf(why, whyLen, "%s (owner %u, creator %u, mode %03o; we are %u)", bad,
                 (unsigned)perm->uid, (unsigned)perm->cuid, (unsigned)(perm->mode & 0777),
                 (unsigned)me);
    return 0;
}

int msgq_openOwned(int key) {
    // A queue that somebody else made first could carry their card records and
    // door commands to us, or read ours: never adopted.
    for (int attempt = 0; attempt < 2; attempt++) {
        int q = msgget(key, IPC_CREAT | IPC_EXCL | kQueueMode);
        if (q >= 0)
            return q;
        if (errno != EEXIST)
            break;
        q = msgget(key, 0);
        if (q < 0)
            continue;  // removed meanwhile: make it
        struct msqid_ds ds;
        char why[160];
        if (msgctl(q, IPC_STAT, &ds) == 0) {
            if (ipc_permIsOurs(&ds.msg_perm, why, sizeof why))
                return q;
        } else
            snprintf(why, sizeof why, "not readable (%s)", strerror(errno));
        printf("[INFO]\t%4d:queue key %d is %s: removed %s\n", __LINE__, key, why, __func__);
        if (msgctl(q, IPC_RMID, nullptr) != 0) {
            printf("[INFO]\t%4d:queue key %d cannot be removed (%s): not used %s\n", __LINE__, key,
                   strerror(errno), __func__);
            return -1;
        }
    }
    printf("[INFO]\t%4d:queue key %d cannot be made (%s) %s\n", __LINE__, key, strerror(errno),
           __func__);
    return -1;
}

int msgQClientStarting(int unused) {
    (void)unused;
    g_serverQ = msgq_openOwned(MSGQ_KEY_SERVER);
    if (g_serverQ < 0)
        return -1;
    g_clientQ = msgq_openOwned(MSGQ_KEY_CLIENT);
    return g_clientQ < 0 ? -1 : 0;
}

int msgq_clientQueue(void) { return g_clientQ; }

int msgQClientEnding(void) {
    g_serverQ = -1;
    g_clientQ = -1;
    return -1;
}

int readFromClientMsgQ(MsgQPacket *buffer, int nowait, long mtype) {
    return msgq_recv(g_clientQ, buffer, 500, mtype, nowait ? IPC_NOWAIT : 0) < 0 ? -1 : 0;
}

int sendtoServerMsgQ(MsgQPacket pkt) { return msgq_send(g_serverQ, &pkt, IPC_NOWAIT); }

int sendClienttoClientMsgQ(MsgQPacket pkt) { return msgq_send(g_clientQ, &pkt, IPC_NOWAIT); }

int global_msgQSendCmd_toServer(int mtype, int cmd, uint8_t p1, uint8_t p2, uint16_t len,
                                const void *data) {
    MsgQPacket pkt;
    int r = sendtoServerMsgQ(*msgq_make(&pkt, mtype, cmd, p1, p2, len, data));
    if (r != 0)
        printf("sendClienttoClientMsgQ :Msg error\n");
    return r;
}

// ---- Byte ring -------------------------------------------------------------
// The count is the only field both sides write; it changes once per block.

static int32_t ringCount(const ByteRing *q) { return __atomic_load_n(&q->count, __ATOMIC_ACQUIRE); }

int queue_init(ByteRing *q, int size) {
    if (!q || size <= 0)
        return -1;
    q->buffer = new (std::nothrow) uint8_t[size];
    if (!q->buffer)
        return -1;
    q->size = size;
    queue_clear(q);
    return 0;
}

void queue_clear(ByteRing *q) {
    q->put = 0;
    q->get = 0;
    __atomic_store_n(&q->count, 0, __ATOMIC_RELEASE);
    if (q->buffer)
        memset(q->buffer, 0, (size_t)q->size);
}

void queue_destory(ByteRing *q) {
    if (!q)
        return;
    delete[] q->buffer;
    q->buffer = nullptr;
}

int queuePutByte(ByteRing *q, uint8_t b) { return queuePutBytes(q, 1, &b); }

int queueGetByte(ByteRing *q, uint8_t *b) {
    if (ringCount(q) < 1)
        return -1;
    return queueGetBytes(q, 1, b);
}

int queuePutBytes(ByteRing *q, int n, const uint8_t *src) {
    if (!q->buffer || n < 0 || q->size - ringCount(q) < n)
        return -1;
    for (int i = 0; i < n; i++) {
        q->buffer[q->put] = src[i];
        if (++q->put >= q->size)
            q->put = 0;
    }
    __atomic_add_fetch(&q->count, n, __ATOMIC_ACQ_REL);
    return 0;
}

int queueGetBytes(ByteRing *q, int n, uint8_t *dst) {
    int32_t have = ringCount(q);
    if (!q->buffer || n < 0 || have < n) {
        if (n != 1)
            printf("queueGetBytes------------%d,%d\n", have, n);
        return -1;
    }
    for (int i = 0; i < n; i++) {
        dst[i] = q->buffer[q->get];
        if (++q->get >= q->size)
            q->get = 0;
    }
    __atomic_sub_fetch(&q->count, n, __ATOMIC_ACQ_REL);
    return 0;
}

} // extern "C"
