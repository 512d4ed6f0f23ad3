// The card road on a simulated board: term_main and term_io running, a user
// enrolled with a card, the card held to the reader -> door pulse, grant
// sound, event rows in both logs and 3010 on the GUI link.
#include "../../main/tests/roads.h"
#include "iotest.h"

using namespace iot;

namespace {

class IoCardRoad : public peers::Road {
  public:
    // term_io, and the screen's hello that makes term_main start the reader
    // and configure the door.
    void startIoAndHello() {
        peers::useSimulatedReader();
        ASSERT_TRUE(io.start("term_io"));
        ASSERT_TRUE(gui.connect());
        ASSERT_TRUE(gui.send(MQ_GUI_INIT));
        ASSERT_TRUE(io.waitOutput("NFC reader: simulated reader opened", 10s)) << io.output();
        ASSERT_TRUE(tt::waitFor([&] { return tt::fileExists(board.path("/sys/class/gpio/gpio176/value")); }, 5s))
            << main.output() << io.output();
    }
};

TEST_F(IoCardRoad, EnrolledCardOpensTheDoor) {
    peers::writeSettings(board, [](TmSetEnv &e) {
        e.devDoorOn = 1;
        e.door_event_opt = 1;  // normally open relay
        e.door_open_time = 1;
    });
    peers::writeUsers(board, {{"1001", "A1B2C3D4000", USERFLAG_CARD, "Kim"}});
    ASSERT_NO_FATAL_FAILURE(startMain());
    ASSERT_NO_FATAL_FAILURE(startIoAndHello());

    double t0 = nowMono();
    ASSERT_EQ(board.act({"card", "A1B2C3D4"}), 0);
    ASSERT_TRUE(tt::waitFor([&] { return !relay(1, t0).empty(); }, 5s)) << main.output() << io.output();
    double latency = relay(1, t0)[0] - t0;
    RecordProperty("card_to_relay_ms", std::to_string(int(latency * 1000)));
    printf("card to relay: %.0f ms\n", latency * 1000);
    EXPECT_LT(latency, 0.8);
    ASSERT_EQ(board.act({"card-off"}), 0);
    ASSERT_TRUE(tt::waitFor([&] { return !relay(0, t0).empty(); }, 5s));
    double pulse = relay(0, t0)[0] - relay(1, t0)[0];
    EXPECT_GE(pulse, 0.9);
    EXPECT_LE(pulse, 1.4);

    peers::Msg m;
    ASSERT_TRUE(gui.wait(MQ_MGUI_AUTH_RESULT, &m, 1, 5s));
    ASSERT_TRUE(tt::waitFor([&] {
        return tt::readFile(board.path("/tmp/sound-trace.log")).find("play ") != std::string::npos;
    }, 5s));
    for (const char *db : {"/mnt/data/db_log1", "/mnt/data/db_log2"}) {
        std::string file = board.path(std::string(db) + "/DB_userlog.bin");
        ASSERT_TRUE(tt::waitFor([&] {
            auto r = peers::rows(file, "SELECT UID FROM USER_LOG;");
            return r.size() == 1 && r[0] == "1001";
        }, 5s)) << db << ": " << peers::rows(file, "SELECT * FROM USER_LOG;").size();
    }
}

// By hand: the first start makes the user database; door-relay and
// enroll-card change the board while the terminal is stopped; the next start
// loads both.
TEST_F(IoCardRoad, EnrolledByTheBoardVerb) {
    // The launcher's default settings: the door relay is not used.
    peers::writeSettings(board, [](TmSetEnv &e) {
        e.devDoorOn = 0;
        e.door_event_opt = 0;
    });
    ASSERT_NO_FATAL_FAILURE(startMain());
    main.signal(SIGINT);
    ASSERT_EQ(main.wait(15s), 0) << main.output();
    ASSERT_EQ(board.act({"door-relay", "1", "1"}), 0);
    ASSERT_EQ(board.act({"enroll-card", "2002", "04a1b2c3d4e5f6", "Lee"}), 0);
    EXPECT_EQ(peers::rows(board.path("/mnt/data/db_user1/DB_userT.bin"), "SELECT UID, CARD, NAME FROM USER_T;"),
              std::vector<std::string>{"2002|04A1B2C3D4E|Lee"});
    // Text that is not a plain name never reaches the database.
    EXPECT_NE(board.act({"enroll-card", "2003", "11223344", "x'); DROP TABLE USER_T;--"}), 0);
    ASSERT_NO_FATAL_FAILURE(startMain());
    ASSERT_NO_FATAL_FAILURE(startIoAndHello());
    double t0 = nowMono();
    ASSERT_EQ(board.act({"card", "04A1B2C3D4E5F6"}), 0);
    ASSERT_TRUE(tt::waitFor([&] { return !relay(1, t0).empty() && !relay(0, t0).empty(); }, 5s))
        << main.output();
    EXPECT_NEAR(relay(0, t0)[0] - relay(1, t0)[0], 1.0, 0.3);  // the pulse set by door-relay
    peers::Msg m;
    EXPECT_TRUE(gui.wait(MQ_MGUI_AUTH_RESULT, &m, 1, 5s));
}

} // namespace
