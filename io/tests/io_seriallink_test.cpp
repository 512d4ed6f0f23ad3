// Serial link codecs over a pseudo-terminal pair, the record queues, the
// serial-to-CAN decoder and the PHY registers of the simulated eth0.
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "seriallink.h"
#include "term/gpio.h"
#include "testsupport.h"

using namespace std::chrono_literals;

namespace {

// What the port saw, in order: the ninth-bit mark and each write with the
// transmit-enable level at that moment.
std::vector<std::string> g_events;

std::string hex(const uint8_t *b, int n) {
    std::string s;
    char t[4];
    for (int i = 0; i < n; i++) {
        snprintf(t, sizeof t, i ? " %02x" : "%02x", b[i]);
        s += t;
    }
    return s;
}

} // namespace

// The real port functions, watched on the way through.
extern "C" int rs232_write(Rs232 *h, const uint8_t *bytes, int length) {
    int tx = -1;
    gpio_get_val(GPIO_RS485_TX, &tx);
    g_events.push_back("write tx" + std::to_string(tx) + " " + hex(bytes, length));
    auto real = (int (*)(Rs232 *, const uint8_t *, int))dlsym(RTLD_NEXT, "rs232_write");
    return real(h, bytes, length);
}

extern "C" int rs232_9bitMark(Rs232 *h, int mark) {
    g_events.push_back("mark " + std::to_string(mark));
    auto real = (int (*)(Rs232 *, int))dlsym(RTLD_NEXT, "rs232_9bitMark");
    return real(h, mark);
}

namespace {

class SerialLink : public ::testing::Test {
  protected:
    tt::Board board;
    int master = -1;
    Rs232 *port = nullptr;
    void SetUp() override {
        allocateGpio();
        g_events.clear();
        char name[64];
        int slave = -1;
        ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        port = rs232_open(name, 115200, 8, 'N', 1, nullptr);
        close(slave);
        ASSERT_NE(port, nullptr) << name;
    }
    void TearDown() override {
        rs232_close(port);
        close(master);
    }
    // The bytes that reached the far end.
    std::string far(size_t n) {
        std::vector<uint8_t> got;
        while (got.size() < n) {
            struct pollfd p = {master, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0)
                break;
            uint8_t b[64];
            ssize_t r = read(master, b, sizeof b);
            if (r <= 0)
                break;
            got.insert(got.end(), b, b + r);
        }
        return hex(got.data(), (int)got.size());
    }
};

TEST(MicomChecksum, XorOfTheFrame) {
    uint8_t ack[] = {0x01, 0x06, 0x00, 0x80, 0x10, 0x97};
    EXPECT_EQ(checksumMicom(5, ack), 0);
    ack[5] = 0x96;
    EXPECT_EQ(checksumMicom(5, ack), -1);
    uint8_t zero[] = {0x00};
    EXPECT_EQ(checksumMicom(0, zero), 0);
    uint8_t one[] = {0x01};
    EXPECT_EQ(checksumMicom(0, one), -1);
    EXPECT_EQ(checksumMicom(3, nullptr), -1);
}

TEST_F(SerialLink, AcknowledgesMarkOnlyTheAddressByte) {
    struct Case {
        int (*send)(Rs232 *, uint8_t *);
        const char *rest;
    } cases[] = {
        {sendMicomDefaultAck, "06 00 80 10 97"},
        {sendMicom_Rs422_Card_Ack, "06 00 89 10 9e"},
    };
    for (const auto &c : cases) {
        g_events.clear();
        uint8_t frame[8] = {0x01};
        ASSERT_EQ(c.send(port, frame), 0);
        std::vector<std::string> want = {"mark 1", "write tx0 01", "mark 0",
                                         std::string("write tx0 ") + c.rest};
        EXPECT_EQ(g_events, want);
        EXPECT_EQ(far(6), std::string("01 ") + c.rest);
        EXPECT_EQ(checksumMicom(5, frame), 0);
    }
    uint8_t frame[16] = {0x22, 0, 0, 0x31, 0, 0xAA, 0xBB};
    ASSERT_EQ(sendMicom(port, 2, frame), 0);
    EXPECT_EQ(far(8), "22 08 00 31 10 aa bb 1a");
    EXPECT_EQ(sendMicom(nullptr, 0, frame), -1);
    EXPECT_EQ(sendMicom(port, -1, frame), -1);
    EXPECT_EQ(sendMicomDefaultAck(port, nullptr), -1);
}

TEST_F(SerialLink, TransmitEnableAroundEveryWrite) {
    const uint8_t bytes[] = {0x1F, 0x00, 0x01, 0x02, 0x81};
    double since = tt::nowMono();
    ASSERT_EQ(rs485_write(port, 5, bytes), 0);
    ASSERT_EQ(sendTty2Can(port, 3, bytes), 0);
    ASSERT_EQ(send_RS45_tx(port, 2, bytes), 0);
    std::vector<std::string> want = {"write tx1 1f 00 01 02 81", "write tx1 1f 00 01",
                                     "write tx1 1f 00"};
    EXPECT_EQ(g_events, want);
    EXPECT_EQ(far(10), "1f 00 01 02 81 1f 00 01 1f 00");
    EXPECT_EQ(board.traceTimes("gpio 192 1", since).size(), 3u);
    EXPECT_EQ(board.traceTimes("gpio 192 0", since).size(), 3u);
    int v = -1;
    gpio_get_val(GPIO_RS485_TX, &v);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(rs485_write(nullptr, 1, bytes), -1);
    EXPECT_EQ(rs485_write(port, 0, bytes), -1);
}

TEST(RecordQueue, NineFitInOrder) {
    serial_initQueues();
    for (SerialQueue *q : {&queue, &tty2canQueue}) {
        EXPECT_TRUE(IsEmpty(q));
        std::vector<uint8_t> rec(SERIAL_QUEUE_RECORD), out(SERIAL_QUEUE_RECORD);
        for (int round = 0; round < 2; round++) { // the second round wraps
            for (int i = 0; i < 9; i++) {
                memset(rec.data(), 'a' + i, rec.size());
                EXPECT_EQ(Enqueue(q, rec.data()), 0);
            }
            EXPECT_TRUE(IsFull(q));
            testing::internal::CaptureStdout();
            memset(rec.data(), 'z', rec.size());
            EXPECT_EQ(Enqueue(q, rec.data()), -1);
            EXPECT_NE(testing::internal::GetCapturedStdout().find("queue full"), std::string::npos);
            for (int i = 0; i < 9; i++) {
                ASSERT_EQ(Dequeue(q, out.data()), 1);
                EXPECT_EQ(out[0], 'a' + i);
                EXPECT_EQ(out[SERIAL_QUEUE_RECORD - 1], 'a' + i);
            }
            EXPECT_EQ(Dequeue(q, out.data()), 0);
            EXPECT_TRUE(IsEmpty(q));
        }
    }
}

TEST(Tty2Can, DecodesFramesAndSeeksAgain) {
    struct Case {
        std::vector<uint8_t> bytes;
        int control, status;
    } cases[] = {
        {{0x1F, 0xAA, 0xBB, 0x02, 0x81, 1, 2, 3, 4, 5, 6, 7}, 8, 0},
        {{0x1F, 0xAA, 0xBB, 0x12, 0x81, 1, 2, 3, 4, 5, 6, 7}, 8, 0},
        {{0x1F, 0xAA, 0xBB, 0x02, 0x82, 1, 2, 3, 4, 5, 6, 7}, 0, 8},
        {{0x1F, 0xAA, 0xBB, 0x03, 0x81, 1, 2, 3, 4, 5, 6, 7}, 0, 0},
        {{0x55, 0x1F, 0, 0, 0x02, 0x81, 1, 2, 3, 4, 5, 6, 7,
          0x1F, 0,    0, 2, 0x82, 0,    0, 0, 0, 0, 0, 0},
         8,
         8},
        {{0x1F, 0, 0, 0x02, 0x81, 1, 2, 3, 4, 5, 6, 7, 0x81, 0x81}, 8, 0},
        {{0x1F, 0, 0, 0x02, 0x81, 1, 2}, 3, 0}, // cut short: what arrived
        {{}, 0, 0},
    };
    for (const auto &c : cases) {
        ByteRing ring;
        ASSERT_EQ(queue_init(&ring, 64), 0);
        queuePutBytes(&ring, (int)c.bytes.size(), c.bytes.data());
        testing::internal::CaptureStdout();
        decodeTty2Can(&ring);
        std::string out = testing::internal::GetCapturedStdout();
        auto count = [&](const std::string &w) {
            int n = 0;
            for (size_t at = out.find(w); at != std::string::npos; at = out.find(w, at + 1))
                n++;
            return n;
        };
        EXPECT_EQ(count("DEVICE_CONTROL"), c.control) << hex(c.bytes.data(), (int)c.bytes.size());
        EXPECT_EQ(count("EL_STATUS"), c.status) << hex(c.bytes.data(), (int)c.bytes.size());
        queue_destory(&ring);
    }
    decodeTty2Can(nullptr);
}

TEST(PhyRegs, RegistersOfTheSimulatedInterface) {
    tt::Board board;
    EXPECT_EQ(a8032_read(0, 2), 0);
    EXPECT_EQ(a8032_write(0, 2, 0x004D), 0);
    EXPECT_EQ(a8032_write(1, 31, 0xBEEF), 0);
    EXPECT_EQ(a8032_read(0, 2), 0x004D);
    EXPECT_EQ(a8032_read(1, 31), 0xBEEF);
    EXPECT_EQ(a8032_read(0, 3), 0);
    std::string regs = tt::readFile(board.path(PHY_HOST_REGS));
    ASSERT_EQ(regs.size(), 2048u);
    EXPECT_EQ((uint8_t)regs[4], 0x4D);

    unlink(board.path(PHY_HOST_REGS).c_str());
    testing::internal::CaptureStdout();
    EXPECT_EQ(a8032_read(0, 2), 0);
    EXPECT_EQ(a8032_write(0, 2, 1), -ENODEV);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("__phy_op error"), std::string::npos);
}

} // namespace
