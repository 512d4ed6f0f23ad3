// End to end on a simulated board: term_main and term_io running, the screen
// program's window with its REST server; requests from the management
// server open the door, set the terminal's clock and its settings, and
// install firmware.
#include "../../main/tests/fulldisk.h"
#include "../../main/tests/roads.h"

#include <signal.h>

#include <QElapsedTimer>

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
    static std::function<void(TmSetEnv &)> settings(uint8_t manager) {
        return [manager](TmSetEnv &e) {
            e.devDoorOn = 1;
            e.door_event_opt = 1;
            e.door_open_time = 1;
            e.devSWmanager = manager;
            e.cloud_server = htonl(INADDR_LOOPBACK);
        };
    }
    void start(uint8_t manager) {
        ASSERT_NO_FATAL_FAILURE(
            startRoad(settings(manager), peers::ROAD_IO, [&] { return mw->guiMenuByte(248) == 127; }));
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

// term_main stalled (stopped) while the door open waits: answered as failed
// within about 3 s, and when term_main goes on the door stays shut; a fresh
// request opens it again.
TEST_F(RestRoad, ADoorOpenTermMainDoesNotCarryOutInTimeNeverOpens) {
    ASSERT_NO_FATAL_FAILURE(start(1));
    double t0 = tt::nowMono();
    ASSERT_EQ(kill(main.pid(), SIGSTOP), 0);
    QElapsedTimer t;
    t.start();
    rt::Reply a = post("door-open.do");
    qint64 took = t.elapsed();
    gt::pump(1500); // the request ages well past its limit in the link
    ASSERT_EQ(kill(main.pid(), SIGCONT), 0);
    EXPECT_EQ(a.code(), "9999");
    EXPECT_GE(took, 2900);
    EXPECT_LT(took, 4500);
    ASSERT_TRUE(main.waitOutput("door open of", 10s)) << main.output();
    // term_main has read and dropped it; a pulse it had ordered would show
    // within this pause.
    gt::pump(1500);
    EXPECT_TRUE(relay(1, t0).empty()) << io.output();

    double t1 = tt::nowMono();
    EXPECT_EQ(post("door-open.do").code(), "1000");
    ASSERT_TRUE(gt::waitUntil([&] { return !relay(1, t1).empty(); }, 5000)) << main.output() << io.output();
}

// Right after the screen program starts, before term_main's snapshot is
// there, no request is told that manager control is off.
TEST_F(RestRoad, RightAfterTheScreenStartsNoAnswerSaysManagerControlIsOff) {
    peers::writeSettings(board, settings(1));
    ASSERT_NO_FATAL_FAILURE(startDaemons(peers::ROAD_IO));
    mw = new MainWindow;
    mw->windows();
    mw->show();
    ASSERT_TRUE(gt::waitUntil([] { return RestClass::serverPort() != 0; }, 8000));
    std::vector<QString> codes;
    while (codes.size() < 30 && (codes.empty() || codes.back() != "1000"))
        codes.push_back(post(codes.size() % 2 ? "user-list-get.do" : "device-status.do").code());
    for (const QString &c : codes)
        EXPECT_NE(c, "2000");
    EXPECT_EQ(codes.back(), "1000");
}

TEST_F(RestRoad, WithManagerControlOffTheDoorStaysShut) {
    ASSERT_NO_FATAL_FAILURE(start(0));
    double t0 = tt::nowMono();
    EXPECT_EQ(post("door-open.do").code(), "2000");
    gt::pump(1500);
    EXPECT_TRUE(relay(1, t0).empty());
}

// The status tree sent back as device-set, with another door-open time.
QJsonObject withDoorTime(QJsonObject tree, const char *seconds) {
    QJsonObject device = tree.value("Device").toObject();
    QJsonObject settings = device.value("DeviceSettings").toObject();
    settings.insert("DoorOpenDuration", seconds);
    device.insert("DeviceSettings", settings);
    tree.insert("Device", device);
    return tree;
}

QString doorTime(const rt::Reply &status) {
    return status.json().value("resultData").toObject().value("Device").toObject().value("DeviceSettings")
        .toObject().value("DoorOpenDuration").toString();
}

TEST_F(RestRoad, DeviceSetOnAFullDiskIs9999AndChangesNothingUntilSpaceIsBack) {
    fulldisk::DataPartition data;
    std::string why = data.mountBoardData(board, 4 * 1024 * 1024);
    if (!why.empty())
        GTEST_SKIP() << why;
    tt::writeFile(board.path("/mnt/data/rebootchkr"), "1");
    ASSERT_NO_FATAL_FAILURE(start(1));
    rt::Reply status = post("device-status.do");
    ASSERT_EQ(status.code(), "1000") << status.body.constData();
    ASSERT_EQ(doorTime(status), "1");
    QJsonObject tree = status.json().value("resultData").toObject();
    auto files = [&] { return tt::readFile(board.path(ENV_FILE_DAT)) + tt::readFile(board.path(ENV_FILE_BAK)); };

    ASSERT_TRUE(data.fill());
    std::string before = files();
    EXPECT_EQ(post("device-set.do", rt::json(withDoorTime(tree, "9"))).code(), "9999") << main.output();
    EXPECT_EQ(doorTime(post("device-status.do")), "1");
    EXPECT_EQ(mw->guiMenuByte(176), 1);
    EXPECT_EQ(files(), before);

    data.release();
    EXPECT_EQ(post("device-set.do", rt::json(withDoorTime(tree, "9"))).code(), "1000") << main.output();
    EXPECT_EQ(doorTime(post("device-status.do")), "9");
    std::string dat = tt::readFile(board.path(ENV_FILE_DAT));
    ASSERT_EQ(dat.size(), (size_t)SETENV_FILE_SIZE);
    EXPECT_EQ((uint8_t)dat[32 + 132], 9);
    EXPECT_EQ(dat, tt::readFile(board.path(ENV_FILE_BAK)));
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
