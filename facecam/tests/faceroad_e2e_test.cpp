// The face road on a simulated board with the picture engine: term_main,
// term_io and term_facecam running; a user enrolled while the portrait was
// shown, then shown again, is granted: 1202 reaches term_main, 3010 goes out
// on the GUI link, the door relay pulses and the event row names the
// thumbnail, which is on the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "../../main/tests/roads.h"
#include "RecognitionAPI.h"
#include "scenestamp.h"
#include "term/facecmd.h"
#include "term/shm.h"

using namespace std::chrono_literals;

namespace {

class FaceRoadE2E : public peers::Road {
  public:
    // Each case starts from a fresh board: the queues and the shared block an
    // earlier case of this process left behind (the block outlives its
    // programs, as on the board) are removed first.
    FaceRoadE2E() { tt::removeTerminalIpc(); }

    void startAll() {
        ASSERT_NO_FATAL_FAILURE(startFaceRoad());
        ASSERT_TRUE(tt::waitFor([&] { return tt::fileExists(board.path("/sys/class/gpio/gpio176/value")); }, 10s))
            << main.output() << io.output();
    }
    void enrol(const std::string &uid) { enrolFace(uid); }
};

TEST_F(FaceRoadE2E, EnrolledFaceShownAgainOpensTheDoor) {
    peers::writeSettings(board, [](TmSetEnv &e) {
        e.devDoorOn = 1;
        e.door_event_opt = 1;  // normally open relay
        e.door_open_time = 1;
    });
    peers::writeUsers(board, {{"1001", "", USERFLAG_FACE, "Astro", 80}});
    ASSERT_NO_FATAL_FAILURE(startAll());
    ASSERT_NO_FATAL_FAILURE(enrol("1001"));
    EXPECT_TRUE(tt::fileExists(board.path("/mnt/data/user/100/1/udi0.jpg")));
    EXPECT_TRUE(tt::fileExists(board.path("/mnt/data/user/100/1/1001")));

    ASSERT_TRUE(gui.send(MQ_GUI_FACE_RECOGNIZE_START));
    ASSERT_TRUE(cam.waitOutput("==> 0x2000001)", 10s)) << cam.output();
    // Shown again, a little nearer and off centre.
    double t0 = tt::nowMono();
    ASSERT_EQ(board.act({"face", portrait, "2.0", "230,120"}), 0);
    ASSERT_TRUE(tt::waitFor([&] { return !relay(1, t0).empty(); }, 10s)) << main.output() << cam.output();
    double latency = relay(1, t0)[0] - t0;
    RecordProperty("face_to_relay_ms", std::to_string(int(latency * 1000)));
    printf("face to relay: %.0f ms\n", latency * 1000);

    peers::Msg m;
    ASSERT_TRUE(gui.wait(MQ_MGUI_AUTH_RESULT, &m, 1, 5s)) << main.output();
    EXPECT_EQ(m.p2, 2) << "a face grant";
    EXPECT_EQ(peers::text(m.data, 26, 16), "1001");
    EXPECT_GE(peers::i32(m.data, 12), 80) << "the similarity";
    std::string thumb = peers::text(m.data, 90, 32);
    ASSERT_FALSE(thumb.empty());
    ASSERT_TRUE(tt::waitFor([&] { return tt::fileExists(board.path("/mnt/data/thumb/" + thumb)); }, 5s)) << thumb;
    for (const char *db : {"/mnt/data/db_log1", "/mnt/data/db_log2"}) {
        std::string file = board.path(std::string(db) + "/DB_userlog.bin");
        ASSERT_TRUE(tt::waitFor([&] {
            auto r = peers::rows(file, "SELECT UID, THUMB FROM USER_LOG;");
            return r.size() >= 1 && r[0] == "1001|" + thumb;
        }, 5s)) << db << ": " << (peers::rows(file, "SELECT UID, THUMB FROM USER_LOG;").empty() ? "" : peers::rows(file, "SELECT UID, THUMB FROM USER_LOG;")[0]);
    }
}

// The same road with the scripted engine at the user's threshold: a face one
// below it opens nothing, the face at it opens the door.
TEST_F(FaceRoadE2E, ScriptedFaceAtTheUsersThresholdOpensTheDoor) {
    peers::writeSettings(board, [](TmSetEnv &e) {
        e.devDoorOn = 1;
        e.door_event_opt = 1;
        e.door_open_time = 1;
    });
    peers::writeUsers(board, {{"1001", "", USERFLAG_FACE, "Astro", 85}});
    ASSERT_TRUE(tt::writeFile(board.path("/etc/face-scenario"),
                              "1 200 300 300 300 90 TA 95 40\n"
                              "2 200 300 300 300 90 TA 84 40\n"
                              "3 200 300 300 300 90 TA 85 40\n"));
    std::filesystem::create_directories(board.path("/mnt/data/user"));
    std::vector<uint8_t> frame(720 * 1024 * 3 / 2, 128);
    fr_writeSceneStamp(frame.data(), 1);
    ASSERT_EQ(RecognitionAPI_initialize(720, 1024, 0, board.path("/mnt/data/user/vd_1toN_user.db").c_str(), 10), 0);
    ASSERT_EQ(RecognitionAPI_enroll(frame.data()), 0);
    ASSERT_EQ(RecognitionAPI_finalizeEnroll("1001"), 0);
    RecognitionAPI_release();
    ASSERT_NO_FATAL_FAILURE(startAll());
    ASSERT_TRUE(gui.send(MQ_GUI_FACE_RECOGNIZE_START));
    ASSERT_TRUE(cam.waitOutput("==> 0x2000001)", 10s)) << cam.output();
    double t0 = tt::nowMono();
    ASSERT_EQ(board.act({"face-scene", "2"}), 0);
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(relay(1, t0).empty()) << "84 is below the user's 85";
    EXPECT_EQ(gui.count(MQ_MGUI_AUTH_RESULT), 0u);
    ASSERT_EQ(board.act({"face-scene", "3"}), 0);
    ASSERT_TRUE(tt::waitFor([&] { return !relay(1, t0).empty(); }, 10s)) << main.output() << cam.output();
    peers::Msg m;
    ASSERT_TRUE(gui.wait(MQ_MGUI_AUTH_RESULT, &m, 1, 5s));
    EXPECT_EQ(peers::i32(m.data, 12), 85);
    EXPECT_EQ(peers::text(m.data, 26, 16), "1001");
}

// Timings for the README, not a timed test: from the portrait shown to the
// door relay edge, ten tries. Run by hand:
//   faceroad_e2e_test --gtest_also_run_disabled_tests --gtest_filter='*FaceToRelay*'
TEST_F(FaceRoadE2E, DISABLED_FaceToRelayTimings) {
    peers::writeSettings(board, [](TmSetEnv &e) {
        e.devDoorOn = 1;
        e.door_event_opt = 1;
        e.door_open_time = 1;
    });
    peers::writeUsers(board, {{"1001", "", USERFLAG_FACE, "Astro", 80}});
    ASSERT_NO_FATAL_FAILURE(startAll());
    ASSERT_NO_FATAL_FAILURE(enrol("1001"));
    ASSERT_TRUE(gui.send(MQ_GUI_FACE_RECOGNIZE_START));
    ASSERT_TRUE(cam.waitOutput("==> 0x2000001)", 10s)) << cam.output();
    std::vector<double> ms;
    for (int i = 0; i < 10; i++) {
        double t0 = tt::nowMono();
        ASSERT_EQ(board.act({"face", portrait, "2.0", "230,120"}), 0);
        ASSERT_TRUE(tt::waitFor([&] { return !relay(1, t0).empty(); }, 15s)) << i << main.output();
        ms.push_back((relay(1, t0)[0] - t0) * 1000);
        ASSERT_EQ(board.act({"face-off"}), 0);
        ASSERT_TRUE(tt::waitFor([&] { return !relay(0, t0).empty(); }, 5s));
        // term_main holds repeats of the granted face while its grant is on
        // the screen; the next try comes after that.
        ASSERT_TRUE(tt::waitFor([&] {
            sCommon *c = (sCommon *)sm_getSharedMemory(nullptr, 0);
            return c && sm_ld32(&c->recogHold) == 0;
        }, 20s));
        std::this_thread::sleep_for(500ms);
    }
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    printf("face to relay, 10 tries (ms):");
    for (double v : ms)
        printf(" %.0f", v);
    printf("\nmedian %.0f ms, max %.0f ms\n", (sorted[4] + sorted[5]) / 2, sorted[9]);
}

} // namespace
