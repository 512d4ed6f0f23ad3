// End to end on a simulated board: term_main and term_io running, the screen
// program's window with its REST server; requests from the management
// server open the door and set the terminal's clock.
#include "../../main/tests/roads.h"

#include "boardpath.h"
#include "rest_support.h"

using namespace std::chrono_literals;

namespace {

class RestRoad : public peers::ScreenRoad {
  protected:
    void SetUp() override {
        ScreenRoad::SetUp();
        rt::serveOnLoopback();
    }
    void start(uint8_t manager) {
        ASSERT_NO_FATAL_FAILURE(startRoad([manager](TmSetEnv &e) {
            e.devDoorOn = 1;
            e.door_event_opt = 1;
            e.door_open_time = 1;
            e.devSWmanager = manager;
            e.cloud_server = htonl(INADDR_LOOPBACK);
        }, peers::ROAD_IO, [&] { return mw->guiMenuByte(248) == 127; }));
        ASSERT_TRUE(gt::waitUntil([] { return RestClass::serverPort() != 0; }, 8000));
        ASSERT_TRUE(gt::waitUntil([&] { return tt::fileExists(board.path("/sys/class/gpio/gpio176/value")); }, 8000))
            << io.output();
    }
    rt::Reply post(const char *route, const QByteArray &body = "{}") {
        return rt::post(RestClass::serverPort(), route, body);
    }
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
