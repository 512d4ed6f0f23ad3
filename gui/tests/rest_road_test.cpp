// End to end on a simulated board: term_main and term_io running, the screen
// program's window with its REST server; requests from the management
// server open the door and set the terminal's clock.
#include "../../main/tests/linkpeers.h"

#include <signal.h>

#include "boardpath.h"
#include "rest_support.h"

using namespace std::chrono_literals;

namespace {

class RestRoad : public ::testing::Test {
  protected:
    void SetUp() override {
        gt::app();
        setenv("TERM_GUI_REST_ADDR", "127.0.0.1", 1);
        setenv("TERM_GUI_REST_PORT", "0", 1);
    }
    void TearDown() override {
        delete mw;
        for (tt::Process *p : {&io, &main})
            if (p->running()) {
                p->signal(SIGINT);
                p->wait(10s);
            }
    }
    void start(uint8_t manager) {
        peers::writeSettings(board, [manager](TmSetEnv &e) {
            e.devDoorOn = 1;
            e.door_event_opt = 1;
            e.door_open_time = 1;
            e.devSWmanager = manager;
            e.cloud_server = htonl(INADDR_LOOPBACK);
        });
        tt::writeFile(board.path("/mnt/data/rebootchkr"), "1");
        tt::catchUsr1();
        int before = tt::usr1Count();
        ASSERT_TRUE(main.start("term_main", {""}));
        ASSERT_TRUE(tt::waitFor([&] { return tt::usr1Count() > before; }, 20s)) << main.output();
        ASSERT_TRUE(main.waitOutput("Server(127.0.0.1:15150) ready.", 10s)) << main.output();
        setenv("LIBNFC_AUTO_SCAN", "false", 1);
        setenv("LIBNFC_INTRUSIVE_SCAN", "false", 1);
        ASSERT_TRUE(io.start("term_io"));
        mw = new MainWindow;
        mw->windows();
        mw->show();
        ASSERT_TRUE(gt::waitUntil([&] { return mw->isLinkUp() && mw->guiMenuByte(248) == 127; }, 10000))
            << main.output();
        ASSERT_TRUE(gt::waitUntil([] { return RestClass::serverPort() != 0; }, 8000));
        ASSERT_TRUE(gt::waitUntil([&] { return tt::fileExists(board.path("/sys/class/gpio/gpio176/value")); }, 8000))
            << io.output();
    }
    // The request from another thread, while this one runs the window.
    rt::Reply post(const char *route, const QByteArray &body = "{}") {
        rt::Reply r;
        bool done = false;
        uint16_t port = RestClass::serverPort();
        std::thread t([&] {
            r = rt::http(port, "POST", rt::route(route), body);
            done = true;
        });
        gt::waitUntil([&] { return done; }, 8000);
        t.join();
        return r;
    }
    std::vector<double> relay(int level, double t0) { return board.traceTimes("gpio 176 " + std::to_string(level), t0); }

    tt::Board board;
    tt::Process main, io;
    MainWindow *mw = nullptr;
};

TEST_F(RestRoad, DoorOpenPulsesTheRelayAndTimeSetMovesTheClock) {
    ASSERT_NO_FATAL_FAILURE(start(1));
    double t0 = tt::nowMono();
    EXPECT_EQ(post("door-open.do").code(), "1000");
    ASSERT_TRUE(gt::waitUntil([&] { return !relay(1, t0).empty(); }, 5000)) << main.output() << io.output();

    QJsonObject body{{"TimeSettings", QJsonObject{{"Date", "2031-05-06"}, {"Time", "07:08:09"}}}};
    EXPECT_EQ(post("time-set.do", rt::json(body)).code(), "1000");
    ASSERT_TRUE(gt::waitUntil([&] { return boardNow().date() == QDate(2031, 5, 6); }, 5000)) << main.output();
}

TEST_F(RestRoad, WithManagerControlOffTheDoorStaysShut) {
    ASSERT_NO_FATAL_FAILURE(start(0));
    double t0 = tt::nowMono();
    EXPECT_EQ(post("door-open.do").code(), "2000");
    gt::pump(1500);
    EXPECT_TRUE(relay(1, t0).empty());
}

} // namespace
