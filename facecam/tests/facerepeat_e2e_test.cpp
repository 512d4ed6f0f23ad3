// A face shown again after the screen ended its result: term_main, term_io
// and term_facecam running with the scripted engine; the screen's 2001 ends
// the result, and the next showing of the same face, or of another person,
// is answered as fast as the first.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../main/tests/roads.h"
#include "RecognitionAPI.h"
#include "scenestamp.h"
#include "term/facecmd.h"
#include "term/shm.h"

using namespace std::chrono_literals;

namespace {

// Answers within 500 ms on the board; an emulated run is given more.
double answerLimitMs() { return getenv("TERM_EMULATOR") ? 3000.0 : 500.0; }

class FaceRepeat : public peers::Road {
  public:
    FaceRepeat() { tt::removeTerminalIpc(); }

    // Users 1001 (token TA) and 1002 (TB) in the gallery; scene 1 shows TA,
    // scene 2 TB, scene 3 nobody.
    void prepare() {
        peers::writeSettings(board, [](TmSetEnv &e) {
            e.devDoorOn = 1;
            e.door_event_opt = 1;
            e.door_open_time = 1;
        });
        peers::writeUsers(board, {{"1001", "", USERFLAG_FACE, "Ann", 85}, {"1002", "", USERFLAG_FACE, "Ben", 85}});
        ASSERT_TRUE(tt::writeFile(board.path("/etc/face-scenario"),
                                  "1 200 300 300 300 90 TA 95 40\n"
                                  "2 200 300 300 300 90 TB 95 40\n"));
        std::filesystem::create_directories(board.path("/mnt/data/user"));
        ASSERT_EQ(RecognitionAPI_initialize(720, 1024, 0, board.path("/mnt/data/user/vd_1toN_user.db").c_str(), 10), 0);
        std::vector<uint8_t> frame(720 * 1024 * 3 / 2, 128);
        for (auto [scene, uid] : {std::pair<uint32_t, const char *>{1, "1001"}, {2, "1002"}}) {
            fr_writeSceneStamp(frame.data(), scene);
            ASSERT_EQ(RecognitionAPI_enroll(frame.data()), 0);
            ASSERT_EQ(RecognitionAPI_finalizeEnroll(uid), 0);
        }
        RecognitionAPI_release();
    }

    void startAll() {
        ASSERT_NO_FATAL_FAILURE(startFaceRoad());
        ASSERT_TRUE(gui.send(MQ_GUI_FACE_RECOGNIZE_START));
        ASSERT_TRUE(cam.waitOutput("==> 0x2000001)", 10s)) << cam.output();
    }

    // Shows a scene and waits for the next 3010; the time from the showing
    // to the result, or -1.
    double showAndTime(const char *scene, const char *uid) {
        size_t before = gui.count(MQ_MGUI_AUTH_RESULT);
        double t0 = tt::nowMono();
        if (board.act({"face-scene", scene}) != 0)
            return -1;
        if (!gui.wait(MQ_MGUI_AUTH_RESULT, nullptr, before + 1, 20s))
            return -1;
        double ms = (tt::nowMono() - t0) * 1000;
        peers::Msg m = gui.of(MQ_MGUI_AUTH_RESULT)[before];
        EXPECT_EQ(peers::text(m.data, 26, 16), uid);
        EXPECT_EQ(m.p2, 2) << "a face grant";
        return ms;
    }

    // The screen ends the result, the face goes away, the relay closes.
    void endResult(double t0) {
        ASSERT_TRUE(gui.send(MQ_GUI_DEVICE_CONTROL));
        ASSERT_EQ(board.act({"face-scene", "3"}), 0);
        ASSERT_TRUE(tt::waitFor([&] { return !board.traceTimes("gpio 176 0", t0).empty(); }, 10s));
        // Gone from the camera for a moment before it comes back.
        std::this_thread::sleep_for(400ms);
    }
};

TEST_F(FaceRepeat, SameFaceAfterTheScreenEndedTheResultIsAnsweredAtOnce) {
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startAll());
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        double t0 = tt::nowMono();
        double ms = showAndTime("1", "1001");
        ASSERT_GE(ms, 0) << main.output() << cam.output();
        printf("showing %d answered in %.0f ms\n", i, ms);
        if (i > 0) {
            EXPECT_LT(ms, answerLimitMs());
        }
        ASSERT_NO_FATAL_FAILURE(endResult(t0));
    }
    EXPECT_EQ(gui.count(MQ_MGUI_AUTH_RESULT), 3u);
}

TEST_F(FaceRepeat, SecondPersonRightAfterTheFirstIsAnsweredAtOnce) {
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startAll());
    double t0 = tt::nowMono();
    ASSERT_GE(showAndTime("1", "1001"), 0) << main.output() << cam.output();
    ASSERT_NO_FATAL_FAILURE(endResult(t0));
    double ms = showAndTime("2", "1002");
    ASSERT_GE(ms, 0) << main.output() << cam.output();
    printf("second person answered in %.0f ms\n", ms);
    EXPECT_LT(ms, answerLimitMs()) << main.output() << "\n---cam---\n" << cam.output() << "\n---io---\n" << io.output();
}

// While the result is still on the screen (no 2001), the same face is not
// answered again.
TEST_F(FaceRepeat, WhileTheResultShowsOnlyTheSamePersonIsHeld) {
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startAll());
    ASSERT_GE(showAndTime("1", "1001"), 0) << main.output() << cam.output();
    ASSERT_EQ(board.act({"face-scene", "3"}), 0);
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(board.act({"face-scene", "1"}), 0);
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(gui.count(MQ_MGUI_AUTH_RESULT), 1u) << "the same face while its result shows";
}

} // namespace
