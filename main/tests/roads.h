// The start-up of the road tests: the terminal's daemons on the case's own
// board, started and waited for as the board starts them, a fake screen on
// the link for the face road and, where the screen program's sources are at
// hand, its MainWindow linked to the real term_main.
#pragma once
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "linkpeers.h"
#include "term/facecmd.h"

namespace peers {

// What a road starts besides term_main.
enum RoadDaemons { ROAD_MAIN_ONLY = 0, ROAD_IO = 1, ROAD_FACECAM = 2 };

// A program this case started, ended as the launcher ends it.
inline void stopProgram(tt::Process &p) {
    if (p.running()) {
        p.signal(SIGINT);
        p.wait(10s);
    }
}

// term_io reads the simulated board's reader, never a scan of the host's devices.
inline void useSimulatedReader() {
    setenv("LIBNFC_AUTO_SCAN", "false", 1);
    setenv("LIBNFC_INTRUSIVE_SCAN", "false", 1);
}

// A face user's record as the registration dialogue hands it to term_facecam.
inline std::vector<uint8_t> faceUserRecord(const std::string &uid, uint8_t flag) {
    std::vector<uint8_t> r(FUSER_RECORD_SIZE, 0);
    memcpy(r.data() + FUSER_OFF_UID, uid.data(), uid.size() < 16 ? uid.size() : 16);
    r[FUSER_OFF_TYPE] = 0x16;
    r[FUSER_OFF_FLAG] = flag;
    return r;
}

// The floor of a daemon's message: one-way times (ms) of `rounds` queue hops,
// half a round trip of a `len`-byte packet `cmd` that a child echoes from one
// private queue onto another (send, the peer's blocking receive waking, its
// send).
inline std::vector<double> queueHops(int rounds, int mtype, int cmd, uint16_t len) {
    std::vector<double> out;
    int there = msgget(IPC_PRIVATE, IPC_CREAT | 0600), back = msgget(IPC_PRIVATE, IPC_CREAT | 0600);
    if (there < 0 || back < 0)
        return out;
    pid_t child = fork();
    if (child == 0) {
        MsgQPacket p;
        while (msgq_recv(there, &p, sizeof p - sizeof p.mtype, 0, 0) >= 0 && p.cmd != 0)
            msgq_send(back, &p, 0);
        _exit(0);
    }
    std::vector<uint8_t> data(len, 0);
    MsgQPacket p, r;
    for (int i = 0; i < rounds && child > 0; i++) {
        msgq_make(&p, mtype, cmd, 0, 0, len, data.data());
        auto t0 = std::chrono::steady_clock::now();
        if (msgq_send(there, &p, 0) < 0 || msgq_recv(back, &r, sizeof r - sizeof r.mtype, 0, 0) < 0)
            break;
        out.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / 2);
    }
    if (child > 0) {
        msgq_make(&p, mtype, 0, 0, 0, 0, nullptr);
        msgq_send(there, &p, 0);
        waitpid(child, nullptr, 0);
    }
    msgctl(there, IPC_RMID, nullptr);
    msgctl(back, IPC_RMID, nullptr);
    return out;
}

// A case on a board of its own with the real daemons; what it started ends
// with it, the newest first.
class Road : public ::testing::Test {
  public:
    ~Road() override { stopDaemons(); }
    void TearDown() override { stopDaemons(); }

    void startMain() { startTermMain(main); }
    // term_main, then term_io and term_facecam as asked (RoadDaemons).
    void startDaemons(int with) {
        ASSERT_NO_FATAL_FAILURE(startMain());
        if (with & ROAD_IO) {
            useSimulatedReader();
            ASSERT_TRUE(io.start("term_io"));
        }
        if (with & ROAD_FACECAM) {
            ASSERT_TRUE(cam.start("term_facecam"));
        }
    }
    void stopDaemons() {
        gui.close();
        for (tt::Process *p : {&cam, &io, &main})
            stopProgram(*p);
    }
    // The settings file, then the three daemons and the fake screen's hello:
    // term_facecam configured and the camera on, as the screen leaves standby.
    void startFaceRoad(const std::function<void(TmSetEnv &)> &edit = nullptr) {
        if (edit)
            writeSettings(board, edit);
        ASSERT_NO_FATAL_FAILURE(startDaemons(ROAD_IO | ROAD_FACECAM));
        ASSERT_TRUE(gui.connect());
        ASSERT_TRUE(gui.send(MQ_GUI_INIT));
        ASSERT_TRUE(cam.waitOutput("face_update_configuration() : threshold value", 10s)) << cam.output();
        ASSERT_TRUE(gui.send(MQ_GUI_CAMERA_ONOFF, 1, 0));
        ASSERT_TRUE(gui.wait(MQ_MGUI_CAMERA_ON, nullptr, 1, 10s)) << main.output();
    }
    void toCam(int cmd, uint8_t p1 = 0, uint8_t p2 = 0, const std::vector<uint8_t> &data = {}) {
        ASSERT_TRUE(tt::queueSend(MSGQ_KEY_CLIENT, tt::makePacket(MSGQ_ID_FACECAM, cmd, p1, p2, data)));
    }
    // The portrait enrolled as `uid` as the registration dialogue drives it:
    // start, then each step the screen shows is answered with the next one
    // (term_main itself answers the face seen with the first).
    void enrolFace(const std::string &uid) {
        ASSERT_EQ(board.act({"face", portrait, "2.2", "224,113"}), 0);
        toCam(MQ_MCAM_FACE_ENROLL_START, 0, 0, faceUserRecord(uid, USERFLAG_FACE));
        for (int step = 1; step <= 4; step++) {
            ASSERT_TRUE(gui.waitIf([&](const Msg &m) {
                return m.cmd == MQ_MGUI_FACE_ENROLL && m.p1 == 0 && m.p2 == step;
            }, 20s)) << step << cam.output();
            toCam(MQ_MCAM_FACE_ENROLL_STEP, 0, (uint8_t)step);
        }
        ASSERT_TRUE(gui.waitIf([](const Msg &m) {
            return m.cmd == MQ_MGUI_FACE_ENROLL && m.p1 == 3 && m.p2 == 100;
        }, 20s)) << cam.output();
        toCam(MQ_MCAM_FACE_ENROLL_COMPLETE);
        ASSERT_EQ(board.act({"face-off"}), 0);
    }
    // The door relay's edges to `level` since t0.
    std::vector<double> relay(int level, double t0) { return board.traceTimes("gpio 176 " + std::to_string(level), t0); }

    tt::Board board;
    tt::Process main, io, cam;
    GuiClient gui;
    const std::string portrait = tt::sourceDir() + "/tests/data/faces/astronaut.png";
};

} // namespace peers

// The screen program's roads: its window in this process on the real term_main.
#if __has_include("mainwindow.h")
#include "guitest.h"
#include "mainwindow.h"
#include "windowform.h"

namespace peers {

class ScreenRoad : public Road {
  public:
    void SetUp() override {
        gt::app();
        tt::writeFile(board.path("/mnt/data/rebootchkr"), "1");
    }
    void TearDown() override {
        delete mw;
        mw = nullptr;
        Road::TearDown();
    }
    // The window, made and shown once, linked to term_main and past the
    // hello, whose settings snapshot brings the language's texts; then
    // `ready` (what else the case waits for) within readyMs.
    void openWindow(const std::function<bool()> &ready = nullptr, int readyMs = 10000) {
        if (!mw) {
            mw = new MainWindow;
            mw->windows();
            mw->show();
        }
        ASSERT_TRUE(gt::waitUntil([&] { return mw->isLinkUp(); }, 15000)) << main.output();
        ASSERT_TRUE(gt::waitUntil([&] { return !mw->getScript("Dialog_ButtonConfirm").script.isEmpty(); }, 10000))
            << main.output();
        if (ready) {
            ASSERT_TRUE(gt::waitUntil(ready, readyMs)) << main.output();
        }
    }
    // The settings file (when `edit` is given), the daemons, the window; with
    // term_io, its reader opened on the hello.
    void startRoad(const std::function<void(TmSetEnv &)> &edit, int with = ROAD_IO,
                   const std::function<bool()> &ready = nullptr) {
        if (edit)
            writeSettings(board, edit);
        ASSERT_NO_FATAL_FAILURE(startDaemons(with));
        ASSERT_NO_FATAL_FAILURE(openWindow(ready));
        if (with & ROAD_IO) {
            ASSERT_TRUE(io.waitOutput("NFC reader: simulated reader opened", 10s)) << io.output();
        }
    }
    QString active() { return mw->getActivateWindowForm() ? mw->getActivateWindowForm()->getTitle() : QString(); }
    template <class T> T *child(const char *name) { return mw->getActivateWindowForm()->findChild<T *>(name); }

    MainWindow *mw = nullptr;
};

} // namespace peers
#endif
