// End to end on a simulated board: term_main and term_io running, the screen
// program's window with its REST server; requests from the management
// server open the door, set the terminal's clock and install firmware.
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

// The firmware downloaded from the management server (a test server) and
// installed by term_main, held at its first step: a second request is
// refused at once and fetches nothing, other routes are answered, and the
// first installation completes.
TEST_F(RestRoad, ASecondFirmwareRequestDuringAnInstallationIsRefused) {
    rt::FakeHttp http;
    ASSERT_TRUE(http.listen());
    std::string dir = board.path("/tmp/fw"), file = dir + "/pkg.bin";
    ASSERT_EQ(system(("mkdir -p " + dir + "/t && cd " + dir + "/t && echo b > run && tar -cjf " + file + " . && " +
                      tt::sourceDir() + "/scripts/sign-firmware.sh " + file + " " +
                      board.path("/etc/firmware-test.key"))
                         .c_str()),
              0);
    QByteArray bundle = QByteArray::fromStdString(tt::readFile(file));
    http.answers["/fw/pkg.bin"] = rt::FakeHttp::ok(bundle);
    http.answers["/fw/pkg.bin.sig"] = rt::FakeHttp::ok(QByteArray::fromStdString(tt::readFile(file + ".sig")));
    tt::writeFile(board.path("/etc/time-scale"), "0\n");
    tt::writeFile(board.path("/etc/step-point"), "hold 1\n");
    ASSERT_NO_FATAL_FAILURE(start(1));
    QJsonObject body{{"firmwareType", "app"}, {"version", "2"},
                     {"firmFile", ":" + QString::number(http.port()) + "/fw/pkg.bin"}};
    EXPECT_EQ(post("device-fw-update.do", rt::json(body)).code(), "1000");
    std::string held = board.path("/tmp/step-held");
    ASSERT_TRUE(gt::waitUntil([&] { return tt::fileExists(held); }, 20000)) << main.output();

    EXPECT_EQ(post("device-fw-update.do", rt::json(body)).code(), "9999");
    EXPECT_EQ(post("device-status.do").code(), "1000");
    EXPECT_TRUE(tt::fileExists(held)) << "answered while the installation is held";
    EXPECT_EQ(http.requests.size(), 2) << "the bundle and its signature, once";

    unlink(held.c_str());
    ASSERT_TRUE(gt::waitUntil([&] { return !board.traceTimes("watchdog arm 1", 0).empty(); }, 30000)) << main.output();
    EXPECT_EQ(tt::readFile(board.path("/fw/ktr01.tar.bz2")), bundle.toStdString());
    EXPECT_EQ(http.requests.size(), 2);
}

} // namespace
