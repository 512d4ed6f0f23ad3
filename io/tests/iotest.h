// Shared fixture of the term_io tests: a simulated board, term_io started in
// it, the fake term_main side of the queues, and the output trace.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "term/records.h"
#include "testsupport.h"

namespace iot {

using namespace std::chrono_literals;
using ms = std::chrono::milliseconds;

struct TraceLine {
    double t;          // monotonic seconds
    std::string what;  // "gpio 176 1", "lcd sleep", ...
};

inline double nowMono() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The 2101 record: door on, the given relay mode and pulse, no windows.
inline std::vector<uint8_t> config(uint8_t mode, uint8_t seconds, uint8_t doorOn = 1) {
    std::vector<uint8_t> c(IO_EVENT_LEN, 0);
    c[IO_EV_NO_OPEN_WINDOW] = 1;
    c[IO_EV_NO_LOCK_WINDOW] = 1;
    c[IO_EV_PULSE_SECONDS] = seconds;
    c[IO_EV_DOOR_ON] = doorOn;
    c[IO_EV_RELAY_MODE] = mode;
    return c;
}

class IoTest : public ::testing::Test {
  protected:
    tt::Board board;
    tt::Process io;

    // Starts term_io (optionally after a change to the fresh board) and waits
    // for its hello.
    void startIo() {
        setenv("LIBNFC_AUTO_SCAN", "false", 1);
        setenv("LIBNFC_INTRUSIVE_SCAN", "false", 1);
        ASSERT_TRUE(io.start("term_io"));
        MsgQPacket p;
        ASSERT_TRUE(waitEvent(MQ_DAEMON_STARTED, 10s, &p)) << io.output();
    }

    void send(int cmd, uint8_t p1 = 0, uint8_t p2 = 0, const std::vector<uint8_t> &data = {}) {
        ASSERT_TRUE(tt::queueSend(MSGQ_KEY_CLIENT, tt::makePacket(MSGQ_ID_IO, cmd, p1, p2, data)));
    }

    // Waits for event cmd from term_io (mtype 3), dropping the others.
    bool waitEvent(int cmd, ms timeout, MsgQPacket *out, int *got = nullptr,
                   bool (*match)(const MsgQPacket &) = nullptr) {
        auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            MsgQPacket p;
            int n = 0;
            if (!tt::queueRecv(MSGQ_KEY_SERVER, MSGQ_ID_IO, p, 50ms, &n))
                continue;
            if (p.cmd == cmd && (!match || match(p))) {
                if (out)
                    *out = p;
                if (got)
                    *got = n;
                return true;
            }
        }
        return false;
    }

    // A sync round trip: every command sent before it has been handled.
    void sync() {
        send(MQ_MEVENT_SYNC_REQUEST);
        ASSERT_TRUE(waitEvent(MQ_MEVENT_AUDIO_BUSY, 5s, nullptr));
    }

    void stopIo() {
        send(MQ_DAEMON_STOP);
        EXPECT_EQ(io.wait(15s), 0) << io.output();
        EXPECT_NE(io.output().find("Closed program."), std::string::npos);
    }

    std::vector<TraceLine> trace() const {
        std::vector<TraceLine> out;
        std::istringstream in(tt::readFile(board.path("/tmp/board-trace.log")));
        for (std::string l; std::getline(in, l);) {
            auto sp = l.find(' ');
            if (sp == std::string::npos)
                continue;
            out.push_back({atof(l.substr(0, sp).c_str()), l.substr(sp + 1)});
        }
        return out;
    }

    // Times of the trace lines that are exactly `what`, after t0.
    std::vector<double> edges(const std::string &what, double t0 = 0) const {
        std::vector<double> t;
        for (auto &l : trace())
            if (l.what == what && l.t >= t0)
                t.push_back(l.t);
        return t;
    }

    int pin(int n) const {
        std::string v = tt::readFile(board.path("/sys/class/gpio/gpio" + std::to_string(n) + "/value"));
        return v.empty() ? -1 : v[0] - '0';
    }

    int act(const std::vector<std::string> &v) { return board.act(v); }
};

} // namespace iot
