// Queue transport, the daemons' client and the byte ring.
#include <gtest/gtest.h>
#include <sys/ipc.h>
#include <sys/msg.h>

#include <chrono>
#include <thread>

#include "term/msgq.h"
#include "testsupport.h"

using namespace std::chrono_literals;

TEST(MsgQueue, SizesOnTheWire) {
    struct Case { uint16_t len; int bodyBytes; };
    // The board's size counts the mtype word: len + 12, capped at the 496-byte body.
    for (Case c : {Case{0, 12}, Case{4, 16}, Case{476, 488}, Case{484, 496}, Case{488, 496}}) {
        int q = msgget(IPC_PRIVATE, 0600);
        ASSERT_GE(q, 0);
        std::vector<uint8_t> data(c.len, 0x5a);
        MsgQPacket out = tt::makePacket(3, 2105, 1, 2, data);
        ASSERT_EQ(msgq_send(q, &out, IPC_NOWAIT), 0);
        MsgQPacket in;
        int got = msgq_recv(q, &in, 500, 3, IPC_NOWAIT);
        EXPECT_EQ(got, c.bodyBytes) << "len " << c.len;
        EXPECT_EQ(in.cmd, 2105);
        EXPECT_EQ(in.p1, 1);
        EXPECT_EQ(in.p2, 2);
        EXPECT_EQ(in.len, c.len);
        EXPECT_EQ(msgq_checkedLen(&in, got), c.len);
        if (c.len) {
            EXPECT_EQ(in.data[c.len - 1], 0x5a);
        }
        msgctl(q, IPC_RMID, nullptr);
    }
}

TEST(MsgQueue, LengthFieldLargerThanWhatArrivedIsRefused) {
    int q = msgget(IPC_PRIVATE, 0600);
    MsgQPacket out = tt::makePacket(4, 1402, 0, 0, std::vector<uint8_t>(488, 1));
    ASSERT_EQ(msgq_send(q, &out, IPC_NOWAIT), 0);
    MsgQPacket in;
    // A receiver asking for 492 bytes gets the message cut.
    int got = msgq_recv(q, &in, 492, 0, IPC_NOWAIT);
    EXPECT_EQ(got, 492);
    EXPECT_EQ(in.len, 488);
    EXPECT_EQ(msgq_checkedLen(&in, got), -1);
    msgctl(q, IPC_RMID, nullptr);
}

TEST(MsgQueue, ClientReadsOnlyItsOwnType) {
    ASSERT_EQ(msgQClientStarting(0), 0);
    MsgQPacket forFace = tt::makePacket(4, 2401);
    ASSERT_EQ(sendClienttoClientMsgQ(forFace), 0);
    MsgQPacket in;
    EXPECT_EQ(readFromClientMsgQ(&in, 1, 3), -1);  // nothing for term_io
    EXPECT_EQ(readFromClientMsgQ(&in, 1, 4), 0);
    EXPECT_EQ(in.cmd, 2401);
    EXPECT_EQ(readFromClientMsgQ(&in, 1, 4), -1);  // empty: at once

    // Without nowait the receive waits for the message.
    std::thread later([] {
        std::this_thread::sleep_for(100ms);
        MsgQPacket p = tt::makePacket(3, 2104, 3);
        sendClienttoClientMsgQ(p);
    });
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(readFromClientMsgQ(&in, 0, 3), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 90ms);
    EXPECT_EQ(in.cmd, 2104);
    later.join();

    uint8_t payload[3] = {9, 8, 7};
    EXPECT_EQ(global_msgQSendCmd_toServer(100, 1201, 0, 0, 3, payload), 0);
    MsgQPacket auth;
    ASSERT_TRUE(tt::queueRecv(MSGQ_KEY_SERVER, 100, auth, 1s));
    EXPECT_EQ(auth.cmd, 1201);
    EXPECT_EQ(auth.len, 3);
    EXPECT_EQ(auth.data[2], 7);
    EXPECT_EQ(auth.data[3], 0);  // zero-filled beyond len

    msgQClientEnding();
    EXPECT_EQ(sendtoServerMsgQ(auth), -1);  // not open any more
}

TEST(ByteRing, FillsExactlyAndWrapsInOrder) {
    ByteRing r;
    ASSERT_EQ(queue_init(&r, 8), 0);
    uint8_t a[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(queuePutBytes(&r, 6, a), 0);
    uint8_t out[8];
    ASSERT_EQ(queueGetBytes(&r, 4, out), 0);  // get index now 4
    uint8_t b[6] = {7, 8, 9, 10, 11, 12};
    ASSERT_EQ(queuePutBytes(&r, 6, b), 0);  // exactly size - count; wraps
    EXPECT_EQ(queuePutByte(&r, 99), -1);     // one more fails
    EXPECT_EQ(r.count, 8);
    ASSERT_EQ(queueGetBytes(&r, 8, out), 0);
    const uint8_t want[8] = {5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(0, memcmp(out, want, 8));
    uint8_t one;
    EXPECT_EQ(queueGetByte(&r, &one), -1);
    EXPECT_EQ(queueGetBytes(&r, 2, out), -1);  // all or nothing
    EXPECT_EQ(queuePutBytes(&r, 9, out), -1);  // larger than the ring: nothing stored
    EXPECT_EQ(r.count, 0);
    queue_destory(&r);
    queue_destory(&r);  // safe twice
    EXPECT_EQ(r.buffer, nullptr);
}
