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
#include "term/crypto.h"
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
    static QJsonObject faceUser(const QByteArray &templ, const QByteArray &photo, const char *id = "K7Q3M9X",
                                const char *name = "Astro") {
        QJsonObject ui{{"authType", "1"},
                       {"userLevel", "2"},
                       {"sensivity", "249"}, // threshold 70
                       {"templateFile", QString::fromLatin1(templ.toBase64())},
                       {"faceVisible", QJsonArray{QJsonObject{{"visImg", QString::fromLatin1(photo.toBase64())}}}},
                       {"user", QJsonObject{{"name", name}}},
                       {"cardInfo", QJsonObject{{"cardNo", id}}}};
        return QJsonObject{{"userInfo", ui}};
    }
    // The second run's programs: term_main, term_io, term_facecam and the
    // window, manager control on, the face settings in force.
    void startManaged() {
        managedBoard();
        ASSERT_NO_FATAL_FAILURE(startDaemons(peers::ROAD_IO | peers::ROAD_FACECAM));
        ASSERT_NO_FATAL_FAILURE(openWindow([&] { return mw->guiMenuByte(154) == 1; }));
        ASSERT_TRUE(gt::waitUntil([] { return RestClass::serverPort() != 0; }, 8000));
        ASSERT_TRUE(cam.waitOutput("face_update_configuration() : threshold value", 10s)) << cam.output();
    }
    // term_main's answer to the registration of id (2924 p1), within ms.
    bool answered(const std::string &id, int p1, int ms = 40000) {
        std::string line = "network user " + id + " registration answered " + std::to_string(p1);
        return gt::waitUntil([&] { return main.output().find(line) != std::string::npos; }, ms);
    }
    std::vector<std::string> storedUser(const std::string &id, const char *db = "db_user1") {
        return peers::rows(board.path(std::string("/mnt/data/") + db + "/DB_userT.bin"),
                           "SELECT NAME FROM USER_T WHERE MARK < 160 AND UID = '" + id + "';");
    }
    // Nothing of id under /mnt/data/Images: no drop folder, no file.
    bool nothingReceivedOf(const std::string &id) {
        std::error_code ec;
        for (const auto &e : std::filesystem::directory_iterator(board.path("/mnt/data/Images"), ec))
            if (e.path().filename().string().find(id) != std::string::npos)
                return false;
        return true;
    }
    // A template block of the engine's format: "TFTB", version 1, the back
    // end kind (1 scripted, 2 picture), the templates and the CRC-32.
    static QByteArray templateBlock(uint8_t kind, const QList<QByteArray> &templates) {
        QByteArray b("TFTB");
        auto put32 = [&b](uint32_t v) {
            for (int i = 0; i < 4; i++)
                b.append((char)(v >> (8 * i)));
        };
        put32(1);
        b.append((char)kind).append(3, '\0');
        put32((uint32_t)templates.size());
        for (const QByteArray &t : templates) {
            put32((uint32_t)t.size());
            b.append(t);
        }
        put32(crc32_ieee(b.constData(), (size_t)b.size()));
        return b;
    }
    // The templates of a block, in order.
    static QList<QByteArray> templatesOf(const QByteArray &block) {
        auto at32 = [&block](int i) {
            const uint8_t *p = reinterpret_cast<const uint8_t *>(block.constData()) + i;
            return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
        };
        QList<QByteArray> out;
        int pos = 16;
        for (uint32_t i = 0, n = at32(12); i < n && pos + 4 <= block.size() - 4; i++) {
            int len = (int)at32(pos);
            out << block.mid(pos + 4, len);
            pos += 4 + len;
        }
        return out;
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

// A template the engine refuses, of another kind or cut short: no user in
// either database copy, no file left, 2924 p1 1 from term_main, nothing
// listed to the management server.
TEST_F(RestFaceUserRoad, RefusedTemplateLeavesNoUser) {
    ASSERT_NO_FATAL_FAILURE(startManaged());
    QByteArray picture = templateBlock(2, {QByteArray(4096, 'p'), QByteArray(4096, 'q')});
    struct Case {
        const char *what, *id;
        QByteArray templ;
    } cases[] = {
        {"of the other engine kind", "REFUSE1", templateBlock(1, {QByteArray(64, 's')})},
        {"cut short", "REFUSE2", picture.left(picture.size() / 2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(post("user-data-send.do", rt::json(faceUser(c.templ, "JPEGDATA", c.id))).code(), "1000");
        ASSERT_TRUE(answered(c.id, 1)) << main.output() << cam.output();
        EXPECT_NE(cam.output().find(std::string("templates of ") + c.id + " refused"), std::string::npos);
        EXPECT_TRUE(storedUser(c.id).empty());
        EXPECT_TRUE(storedUser(c.id, "db_user2").empty());
        EXPECT_TRUE(gt::waitUntil([&] { return nothingReceivedOf(c.id); }, 5000));
        EXPECT_FALSE(std::filesystem::exists(board.path("/mnt/data/user/REF")));
        EXPECT_EQ(peers::rows(board.path("/mnt/data/db_log1/DB_ctrllog.bin"),
                              std::string("SELECT ETC FROM T_CTRL_LOG WHERE UID = '") + c.id + "';"),
                  (std::vector<std::string>{"add user net fail"}));
    }
    QJsonObject list = post("user-list-get.do", "{}").json();
    EXPECT_EQ(list.value("userInfo").toObject().value("UserCount").toString(), "0");
}

// The same id sent twice back to back, in both orders: the user stored is
// one request's name with that request's template, the other request is
// refused as a known id.
TEST_F(RestFaceUserRoad, SameIdSentTwiceStoresOneRequestWhole) {
    QByteArray templA, photo;
    ASSERT_NO_FATAL_FAILURE(makeTemplate(&templA, &photo));
    QList<QByteArray> ts = templatesOf(templA);
    ASSERT_FALSE(ts.isEmpty());
    // A second genuine block of the same face: its first template twice.
    QByteArray templB = templateBlock((uint8_t)templA[8], {ts[0], ts[0]});
    ASSERT_NE(templA, templB);
    ASSERT_NO_FATAL_FAILURE(startManaged());

    struct Case {
        const char *id, *firstName, *secondName;
        QByteArray first, second;
    } cases[] = {
        {"FACE0009", "First", "Second", templA, templB},
        {"FACE0010", "Second", "First", templB, templA},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(post("user-data-send.do", rt::json(faceUser(c.first, photo, c.id, c.firstName))).code(), "1000");
        ASSERT_EQ(post("user-data-send.do", rt::json(faceUser(c.second, photo, c.id, c.secondName))).code(), "1000");
        ASSERT_TRUE(answered(c.id, 0)) << main.output() << cam.output();
        ASSERT_TRUE(answered(c.id, 2)) << main.output();
        EXPECT_EQ(storedUser(c.id), (std::vector<std::string>{c.firstName}));
        std::string folder = board.path("/mnt/data/user/" + std::string(c.id).insert(6, "/").insert(3, "/") + "/");
        QByteArray stored = QByteArray::fromStdString(tt::readFile(folder + c.id));
        EXPECT_TRUE(stored == c.first) << (stored == c.second ? "the other request's template" : "no template");
        EXPECT_TRUE(gt::waitUntil([&] { return nothingReceivedOf(c.id); }, 5000));
    }
}

} // namespace
