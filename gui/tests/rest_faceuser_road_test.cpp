// End to end with the real programs: term_facecam makes a face template from
// the shipped portrait; the board is then wiped and a test HTTP client (the
// management server) sends that template and photo as a new user to the
// same board, now running term_main, term_io, term_facecam and the screen
// program: term_gui itself, offscreen, or its window in this process. The
// portrait shown again is recognised as the received user, the door opens
// and the event row reaches the management server.
#include "../../main/tests/roads.h"

#include <filesystem>

#include <QJsonArray>

#include "fake_manager.h"
#include "rest_support.h"

using namespace std::chrono_literals;

namespace {

class RestFaceUserRoad : public peers::ScreenRoad {
  public:
    RestFaceUserRoad() { tt::removeTerminalIpc(); }
    void SetUp() override {
        ScreenRoad::SetUp();
        rt::serveOnLoopback();
    }
    void TearDown() override {
        delete mw;
        mw = nullptr;
        stopAll();
    }
    void stopAll() {
        if (screen.running()) {
            screen.signal(SIGTERM);
            screen.wait(10s);
        }
        stopDaemons();
    }
    // The template and photo term_facecam keeps for a face enrolled from the
    // portrait, as the registration dialogue drives it.
    void makeTemplate(QByteArray *templ, QByteArray *photo) {
        peers::writeUsers(board, {{"1001", "", USERFLAG_FACE, "Astro", 80}});
        ASSERT_NO_FATAL_FAILURE(startFaceRoad([](TmSetEnv &e) { e.devDoorOn = 1; }));
        ASSERT_NO_FATAL_FAILURE(enrolFace("1001"));
        std::string t = board.path("/mnt/data/user/100/1/1001"), p = board.path("/mnt/data/user/100/1/udi0.jpg");
        ASSERT_TRUE(tt::waitFor([&] { return tt::fileExists(t) && tt::fileExists(p); }, 10s)) << cam.output();
        *templ = QByteArray::fromStdString(tt::readFile(t));
        *photo = QByteArray::fromStdString(tt::readFile(p));
        ASSERT_FALSE(templ->isEmpty());
        stopAll();
        // A fresh board but for the programs and the device files: the user,
        // its gallery and every queue gone.
        for (const char *d : {"/mnt/data/user", "/mnt/data/db_user1", "/mnt/data/db_user2", "/mnt/data/db_log1",
                              "/mnt/data/db_log2", "/mnt/data/Images"})
            std::filesystem::remove_all(board.path(d));
        tt::removeTerminalIpc();
    }
    rt::Reply post(const char *route, const QByteArray &body) {
        return rt::post(RestClass::serverPort(), route, body);
    }
    size_t reportsOf(const QString &uid) { return rt::reportsOf(server, uid); }

    // The settings of the second run: door, events, manager control with the
    // management server at 127.0.0.1.
    void managedBoard() {
        uint16_t port = server.port;
        peers::writeSettings(board, [port](TmSetEnv &e) {
            e.devDoorOn = 1;
            e.door_event_opt = 1;
            e.door_open_time = 1;
            e.devSWmanager = 1;
            e.cloud_server = htonl(INADDR_LOOPBACK);
            e.web_port = port;
        });
        tt::writeFile(board.path("/mnt/data/rebootchkr"), "1");
    }
    static QJsonObject faceUser(const QByteArray &templ, const QByteArray &photo) {
        QJsonObject ui{{"authType", "1"},
                       {"userLevel", "2"},
                       {"sensivity", "249"}, // threshold 70
                       {"templateFile", QString::fromLatin1(templ.toBase64())},
                       {"faceVisible", QJsonArray{QJsonObject{{"visImg", QString::fromLatin1(photo.toBase64())}}}},
                       {"user", QJsonObject{{"name", "Astro"}}},
                       {"cardInfo", QJsonObject{{"cardNo", "K7Q3M9X"}}}};
        return QJsonObject{{"userInfo", ui}};
    }
    // Stored as a face user, its files in its folder, nothing left behind
    // (the test's own event loop runs for a window in this process).
    void storedAsFaceUser(const QByteArray &templ, const QByteArray &photo) {
        std::string db = board.path("/mnt/data/db_user1/DB_userT.bin");
        ASSERT_TRUE(gt::waitUntil([&] {
            return peers::rows(db, "SELECT UID, FLAG_USER FROM USER_T;") == std::vector<std::string>{"K7Q3M9X|1"};
        }, 40000)) << main.output() << cam.output();
        std::string folder = board.path("/mnt/data/user/K7Q/3M9/X/");
        ASSERT_TRUE(gt::waitUntil([&] { return tt::fileExists(folder + "udi0.jpg"); }, 20000)) << main.output();
        EXPECT_EQ(QByteArray::fromStdString(tt::readFile(folder + "K7Q3M9X")), templ);
        EXPECT_EQ(QByteArray::fromStdString(tt::readFile(folder + "udi0.jpg")), photo);
        ASSERT_TRUE(gt::waitUntil([&] {
            std::error_code ec;
            for (const auto &e : std::filesystem::directory_iterator(board.path("/mnt/data/Images"), ec))
                if (e.path().filename().string().find("K7Q3M9X") != std::string::npos)
                    return false;
            return true;
        }, 20000));
        EXPECT_NE(cam.output().find("MQ_MCAM_FACE_ADD"), std::string::npos);
        EXPECT_EQ(cam.output().find("file not found"), std::string::npos) << cam.output();
    }
    // The screen program as the launcher starts it, offscreen, its REST
    // server on 127.0.0.1 at a port of its choosing (read from its log).
    uint16_t startScreen() {
        std::string supp = tt::sourceDir() + "/gui/tests/qt_lsan.supp";
        setenv("LSAN_OPTIONS", ("suppressions=" + supp + ":print_suppressions=0").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (!screen.start("term_gui", {"", ""}))
            return 0;
        const std::string mark = "rest server on 127.0.0.1:";
        if (!screen.waitOutput(mark, 30s))
            return 0;
        std::string out = screen.output();
        return (uint16_t)atoi(out.c_str() + out.find(mark) + mark.size());
    }

    tt::Process screen;
    fm::Server server;
};

TEST_F(RestFaceUserRoad, ReceivedFaceUserIsRecognisedAndItsRowReported) {
    QByteArray templ, photo;
    ASSERT_NO_FATAL_FAILURE(makeTemplate(&templ, &photo));

    managedBoard();
    ASSERT_NO_FATAL_FAILURE(startDaemons(peers::ROAD_IO | peers::ROAD_FACECAM));
    ASSERT_NO_FATAL_FAILURE(openWindow([&] { return mw->guiMenuByte(154) == 1; }));
    ASSERT_TRUE(gt::waitUntil([] { return RestClass::serverPort() != 0; }, 8000));
    ASSERT_TRUE(cam.waitOutput("face_update_configuration() : threshold value", 10s)) << cam.output();

    ASSERT_EQ(post("user-data-send.do", rt::json(faceUser(templ, photo))).code(), "1000");
    ASSERT_NO_FATAL_FAILURE(storedAsFaceUser(templ, photo));

    // The portrait at the camera: recognised as the received user.
    mw->SendCommand(MQ_GUI_CAMERA_ONOFF, 1, 0);
    mw->SendCommand(MQ_GUI_FACE_RECOGNIZE_START, 0, 0);
    ASSERT_TRUE(gt::waitUntil([&] { return cam.output().find("==> 0x2000001)") != std::string::npos; }, 10000))
        << cam.output();
    double t0 = tt::nowMono();
    ASSERT_EQ(board.act({"face", portrait, "2.0", "230,120"}), 0);
    ASSERT_TRUE(gt::waitUntil([&] { return !relay(1, t0).empty(); }, 15000)) << main.output() << cam.output();
    std::string log = board.path("/mnt/data/db_log1/DB_userlog.bin");
    ASSERT_TRUE(gt::waitUntil([&] { return !peers::rows(log, "SELECT UID FROM USER_LOG WHERE UID='K7Q3M9X';").empty(); },
                              10000));
    // The row reaches the management server.
    ASSERT_TRUE(gt::waitUntil([&] { return reportsOf("K7Q3M9X") >= 1; }, 30000)) << main.output();
}

// The same road with the screen program itself: term_gui's REST server
// and drop-folder reader between the management server and term_main.
TEST_F(RestFaceUserRoad, ReceivedFaceUserIsRecognisedThroughTheScreenProgram) {
    QByteArray templ, photo;
    ASSERT_NO_FATAL_FAILURE(makeTemplate(&templ, &photo));
    managedBoard();
    ASSERT_NO_FATAL_FAILURE(startDaemons(peers::ROAD_IO | peers::ROAD_FACECAM));
    uint16_t port = startScreen();
    ASSERT_NE(port, 0) << screen.output();
    ASSERT_TRUE(cam.waitOutput("face_update_configuration() : threshold value", 20s)) << cam.output();
    // Answered for the manager once term_main's settings reached the screen.
    ASSERT_TRUE(tt::waitFor([&] {
        return rt::http(port, "POST", rt::route("device-status.do"), "{}").code() == "1000";
    }, 30s)) << screen.output();

    rt::Reply sent = rt::http(port, "POST", rt::route("user-data-send.do"), rt::json(faceUser(templ, photo)),
                              "127.0.0.1", 20000);
    ASSERT_EQ(sent.code(), "1000") << sent.body.toStdString();
    ASSERT_NO_FATAL_FAILURE(storedAsFaceUser(templ, photo)) << screen.output();

    // Someone approaches: the screen leaves standby for its live view and
    // starts recognition; the portrait is recognised as the received user
    // and the door opens.
    double t0 = tt::nowMono();
    ASSERT_EQ(board.act({"face", portrait, "2.0", "230,120"}), 0);
    ASSERT_EQ(board.act({"presence", "500"}), 0);
    ASSERT_EQ(board.act({"approach", "on"}), 0);
    ASSERT_TRUE(screen.waitOutput("changeWindow : liveWindow", 30s)) << screen.output() << io.output();
    ASSERT_TRUE(tt::waitFor([&] { return !relay(1, t0).empty(); }, 40s))
        << screen.output() << main.output() << cam.output();
    std::string log = board.path("/mnt/data/db_log1/DB_userlog.bin");
    ASSERT_TRUE(tt::waitFor([&] {
        return !peers::rows(log, "SELECT UID FROM USER_LOG WHERE UID='K7Q3M9X';").empty();
    }, 20s));
    // The row reaches the management server through the screen's client.
    ASSERT_TRUE(tt::waitFor([&] { return reportsOf("K7Q3M9X") >= 1; }, 60s)) << screen.output();
}

} // namespace
