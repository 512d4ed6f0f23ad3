// The client of the management server, black-box: term_main's side of the
// GUI link is a FakeMain, the management server a fake HTTP server on
// 127.0.0.1 that records what the terminal sends.
#include <string.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QRegularExpression>

#include "fake_manager.h"
#include "guitest.h"
#include "mainwindow.h"
#include "restclass.h"
#include "rest_support.h"
#include "testsupport.h"

namespace {

QByteArray le32(int32_t v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); }

// A 68-byte log row: NO, AUTH, MATCHING, time, count, MODE, UID, THUMB.
QByteArray logRow(int32_t no, uint8_t auth, uint8_t matching, const char *uid, const char *thumb = "") {
    QByteArray r(68, '\0');
    r.replace(0, 4, le32(no));
    r[4] = (char)auth;
    r[5] = (char)matching;
    const char t[6] = {24, 1, 2, 3, 4, 5};
    r.replace(6, 6, QByteArray(t, 6));
    r.replace(12, 4, le32(7));
    r[16] = 1;
    r.replace(18, (int)strlen(uid), uid);
    r.replace(35, (int)strlen(thumb), thumb);
    return r;
}

// A 140-byte info_s: NO, admin, visitor, method, UID, CARD, photo name.
QByteArray userInfo(int32_t no, int admin, int visitor, uint8_t method, const char *uid, const char *photo = "") {
    QByteArray r(140, '\0');
    r.replace(4, 4, le32(no));
    r.replace(8, 4, le32(admin));
    r.replace(20, 4, le32(visitor));
    r[24] = (char)method;
    r.replace(26, (int)strlen(uid), uid);
    r.replace(42, 4, "C123");
    r.replace(90, (int)strlen(photo), photo);
    return r;
}

} // namespace

class RestClient : public gt::ScreenTest {
  protected:
    RestClient() {
        menu = QByteArray(380, '\0');
        menu[248] = 127;
        menu[251] = 1;
        menu[242] = (char)(server.port & 0xFF);
        menu[243] = (char)(server.port >> 8);
    }
    void SetUp() override {
        rt::serveOnLoopback();
        ASSERT_NE(server.port, 0);
        ScreenTest::SetUp();
    }
    void sendMenu() override { holdMenu(menu, 2907, 3000); }
    void setMenu() {
        ASSERT_NO_FATAL_FAILURE(sendMenu());
        peer.clear();
    }
    // Posts code and waits for its reply to be handled.
    int sendAndWait(int code, const QVariant &v = QVariant(0), int ms = 5000) {
        int r = RestClass::SendCommand(code, v);
        EXPECT_TRUE(gt::waitUntil([&] { return !RestClass::inFlight(code); }, ms));
        gt::pump(50);
        return r;
    }
    // term_main hands over a row or user; waits until its report ended.
    void deliverAndWait(const QByteArray &f, int code) {
        // A new call of the code, not one of an earlier case still in the trail.
        const int before = RestClass::sentCodes().count(code);
        peer.send(f);
        ASSERT_TRUE(gt::waitUntil([&] { return RestClass::sentCodes().count(code) > before; }, 3000));
        ASSERT_TRUE(gt::waitUntil([&] { return !RestClass::inFlight(code); }, 5000));
        gt::pump(100);
    }

    fm::Server server;
};

struct ConnectCase {
    const char *name;
    fm::Reply reply;
    bool up;
};

TEST_F(RestClient, ConnectCarriesOneBracedTokenAndTheReplyDecidesTheLink) {
    std::vector<ConnectCase> cases = {
        {"1000", fm::code("1000"), true},
        {"2003", fm::code("2003"), true},
        {"empty code", fm::code(""), true},
        {"not JSON", fm::body("<html>"), true},
        {"9999", fm::code("9999"), false},
        {"the number 9999", fm::body("{\"resultCode\": 9999}"), false},
        {"HTTP 500", fm::body("{\"resultCode\": \"1000\"}", 500), false},
        {"302 saying 1000", fm::redirect("/cloud-service/rest-api/elsewhere.do"), false},
        {"over 2 MiB", fm::body("{\"resultCode\": \"1000\", \"x\": \"" + QByteArray(2 * 1024 * 1024 + 10, 'a') + "\"}"),
         false},
    };
    QString token;
    for (const ConnectCase &c : cases) {
        SCOPED_TRACE(c.name);
        server.clear();
        server.script({c.reply});
        mw->updateRestConnectStatus(!c.up);
        EXPECT_EQ(sendAndWait(0), 0);
        EXPECT_EQ(mw->isRestConnected(), c.up);
        auto got = server.requestsTo("connect");
        ASSERT_EQ(got.size(), 1u);
        QString header = QString::fromStdString(got[0].header("access_token"));
        EXPECT_TRUE(QRegularExpression("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$")
                        .match(header)
                        .hasMatch())
            << header.toStdString();
        EXPECT_EQ(got[0].json().value("access_token").toString(), header);
        if (token.isEmpty())
            token = header;
        EXPECT_EQ(header, token) << "one token for the whole run";
    }
    EXPECT_TRUE(server.requestsTo("elsewhere").empty()) << "a redirect is not followed";
    // Nobody listening: refused, link down.
    {
        fm::Server gone;
        menu[242] = (char)(gone.port & 0xFF);
        menu[243] = (char)(gone.port >> 8);
    }
    setMenu();
    mw->updateRestConnectStatus(true);
    sendAndWait(0);
    EXPECT_FALSE(mw->isRestConnected());
}

TEST_F(RestClient, ConnectSetsTheClockOnlyWhenTheServerIsTheTimeSource) {
    const QByteArray reply = "{\"resultCode\": \"2003\", \"access_token\": \"\", \"system_time\": \"2024-02-10 08:30:00\"}";
    for (uint8_t source : {1, 0}) {
        SCOPED_TRACE(source);
        menu[156] = (char)source;
        setMenu();
        server.script({fm::body(reply)});
        sendAndWait(0);
        EXPECT_TRUE(mw->isRestConnected());
        auto set = framesOf(1953);
        if (source == 0) {
            EXPECT_TRUE(set.empty());
            continue;
        }
        ASSERT_EQ(set.size(), 1u);
        EXPECT_EQ(set[0].payload.left(6), QByteArray("\x18\x02\x0A\x08\x1E\x00", 6));
    }
}

struct HeaderCase {
    const char *name;
    const char *serialField;
    const char *eth0; // nullptr: no address
    std::string serial, ipport;
};

TEST_F(RestClient, EveryRequestCarriesTheEightHeadersInOrder) {
    const char mac[6] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, (char)0xef};
    menu.replace(296, 6, QByteArray(mac, 6));
    menu[244] = 0x39; // reader id 12345
    menu[245] = 0x30;
    menu.replace(280, 4, "S001");
    std::vector<HeaderCase> cases = {
        {"11-character serial", "ABCDEFGHIJK", "10.1.2.3", "ABCDEFGHIJK", "10.1.2.3:80"},
        {"10-character serial", "ABCDEFGHIJ", nullptr, "RQ_2400_001a2b3c4def", "0.0.0.0:80"},
    };
    const std::vector<std::string> order = {"Content-Type", "Packet-Version", "EncoderKey-Version", "reader_id",
                                            "serial",       "cust_id",        "reader_ipport",      "access_token"};
    for (const HeaderCase &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray serial(11, '\0');
        serial.replace(0, (int)strlen(c.serialField), c.serialField);
        menu.replace(322, 11, serial);
        setMenu();
        std::string inet = board.path("/sys/class/net/eth0/inet");
        if (c.eth0)
            tt::writeFile(inet, c.eth0);
        else
            unlink(inet.c_str());
        server.clear();
        sendAndWait(1);
        auto got = server.requestsTo("connection-check");
        ASSERT_EQ(got.size(), 1u);
        std::vector<std::string> seen;
        for (const auto &h : got[0].headers)
            if (std::find(order.begin(), order.end(), h.first) != order.end())
                seen.push_back(h.first);
        EXPECT_EQ(seen, order);
        EXPECT_EQ(got[0].header("Content-Type"), "application/json; charset=utf-8");
        EXPECT_EQ(got[0].header("Packet-Version"), "1.0");
        EXPECT_EQ(got[0].header("EncoderKey-Version"), "0");
        EXPECT_EQ(got[0].header("reader_id"), "12345");
        EXPECT_EQ(got[0].header("serial"), c.serial);
        EXPECT_EQ(got[0].header("cust_id"), "S001");
        EXPECT_EQ(got[0].header("reader_ipport"), c.ipport);
        QJsonObject info = got[0].json().value("deviceInfo").toObject();
        EXPECT_EQ(info, (QJsonObject{{"checkCamera", "OK"}, {"checkCard", "OK"}, {"coverOpen", "CLOSED"},
                                     {"checkMemory", "GOOD"}}));
    }
}

TEST_F(RestClient, OneRequestPerCodeAndASilentServerFreesItAfter10s) {
    server.script({fm::hang()});
    FR21_Parameter row;
    row.rowNumber = 5;
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(RestClass::SendCommand(3, QVariant::fromValue(row)), 0);
    EXPECT_EQ(RestClass::SendCommand(3, QVariant::fromValue(row)), 2);
    ASSERT_TRUE(gt::waitUntil([&] { return server.requests().size() == 1; }, 3000));
    mw->updateRestConnectStatus(true);
    ASSERT_TRUE(gt::waitUntil([&] { return !RestClass::inFlight(3); }, 13000));
    EXPECT_NEAR((double)t.elapsed(), 10000.0, 1500.0);
    EXPECT_FALSE(mw->isRestConnected()) << "the time-out is a network error";
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(framesOf(2044).empty());
}

TEST_F(RestClient, SupervisionEvery5sWhileManagerControlIsOn) {
    menu[154] = 1;
    setMenu();
    mw->initRestCall();
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(gt::waitUntil([&] { return server.requestsTo("connect").size() == 1; }, 6000));
    EXPECT_LT(t.elapsed(), 5600);
    ASSERT_TRUE(gt::waitUntil([&] { return mw->isRestConnected(); }, 2000));
    peer.clear();
    ASSERT_TRUE(gt::waitUntil([&] { return server.requestsTo("connection-check").size() == 1; }, 6000));
    EXPECT_NEAR((double)t.elapsed(), 10000.0, 800.0);
    ASSERT_TRUE(gt::waitUntil([&] { return !framesOf(2039).empty(); }, 1000));
    auto f = peer.answers();
    ASSERT_GE(f.size(), 2u);
    EXPECT_EQ(f[0].cmd, 2040);
    EXPECT_EQ(f[1].cmd, 2039);

    // Off: nothing more is asked.
    menu[154] = 0;
    setMenu();
    mw->initRestCall();
    server.clear();
    gt::pump(5600);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(framesOf(2040).empty());
}

struct LogCase {
    const char *name;
    int32_t no;
    fm::Reply reply;
    bool confirmed;
};

TEST_F(RestClient, LogRowsAreReportedAndConfirmedOnlyOn1000) {
    std::vector<LogCase> cases = {
        {"1000", 15, fm::code("1000"), true},
        {"the number 1000", 16, fm::body("{\"resultCode\": 1000}"), true},
        {"999", 17, fm::code("999"), false},
        {"network error", 18, fm::body("{}", 500), false},
        {"no row", -1, fm::code("1000"), false},
        {"302 Found saying 1000", 19, fm::redirect("/cloud-service/rest-api/elsewhere.do"), false},
        {"201 saying 1000", 20, fm::body("{\"resultCode\": \"1000\"}", 201), false},
    };
    for (const LogCase &c : cases) {
        SCOPED_TRACE(c.name);
        server.clear();
        server.script({c.reply});
        peer.clear();
        deliverAndWait(gt::frame(3035, 0, 0, logRow(c.no, 2, 1, "abc")), 3);
        auto got = server.requestsTo("user-inout-log");
        ASSERT_EQ(got.size(), 1u);
        QJsonObject e = got[0].json().value("inoutInfo").toArray().at(0).toObject();
        EXPECT_EQ(e.value("authType").toString(), "0");
        EXPECT_EQ(e.value("eventStatusCd").toString(), "2");
        EXPECT_EQ(e.value("inoutMode").toString(), "1");
        EXPECT_EQ(e.value("payNum").toString(), "7");
        EXPECT_EQ(e.value("authTime").toString(), "2024-01-02 03:04:05 ");
        QJsonObject card = e.value("cardInfo").toObject();
        EXPECT_EQ(card.value("cardNo").toString(), "abc");
        EXPECT_EQ(card.value("nationCd").toString(), "kr");
        EXPECT_EQ(e.value("faceInfrared").toObject().value("authScore").toString(), "0");
        ASSERT_TRUE(e.value("faceVisible").isObject());
        EXPECT_EQ(e.value("faceVisible").toObject().value("visImg").toString(), "");
        auto ok = framesOf(2044);
        if (!c.confirmed) {
            EXPECT_TRUE(ok.empty());
            continue;
        }
        ASSERT_EQ(ok.size(), 1u);
        EXPECT_EQ(ok[0].payload, le32(c.no) + QByteArray(64, '\0'));
    }
}

TEST_F(RestClient, ThumbnailIsReadOnlyBelowTheThumbFolder) {
    tt::writeFile(board.path("/mnt/data/thumb/t1.jpg"), "JPEG");
    tt::writeFile(board.path("/mnt/data/secret"), "SECRET");
    struct {
        const char *thumb, *visImg;
    } cases[] = {{"t1.jpg", "SlBFRw=="}, {"../secret", ""}, {"/mnt/data/secret", ""}, {"missing.jpg", ""}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.thumb);
        server.clear();
        deliverAndWait(gt::frame(3035, 0, 0, logRow(3, 1, 2, "u1", c.thumb)), 3);
        auto got = server.requestsTo("user-inout-log");
        ASSERT_EQ(got.size(), 1u);
        QJsonObject e = got[0].json().value("inoutInfo").toArray().at(0).toObject();
        EXPECT_EQ(e.value("faceVisible").toObject().value("visImg").toString(), c.visImg);
    }
}

struct UserCase {
    const char *name;
    int admin, visitor;
    uint8_t method;
    bool files;
    const char *level;
    bool deleted;
    const char *uid = nullptr; // default: "user" and the number
};

TEST_F(RestClient, UsersAreReportedConfirmedAndFaceUsersWithoutDataDeleted) {
    std::vector<UserCase> cases = {
        {"admin and visitor, face with files", 1, 1, 1, true, "1", false},
        {"visitor, card only without files", 0, 1, 0, false, "3", false},
        {"general, face without files", 0, 0, 2, false, "2", true},
        {"id that is no folder name", 0, 0, 1, false, "2", true, "../x"},
    };
    // Where "../x" would lead if it became a path.
    QDir().mkpath(QString::fromStdString(board.path("/mnt/data/x")));
    tt::writeFile(board.path("/mnt/data/x/udi0.jpg"), "OUTSIDE");
    int no = 40;
    for (const UserCase &c : cases) {
        SCOPED_TRACE(c.name);
        QString uid = c.uid ? QString(c.uid) : QString("user%1").arg(no);
        QString folder = "/mnt/data/user" + mw->getUidMountPath(uid) + "/";
        if (c.files) {
            QDir().mkpath(QString::fromStdString(board.path(folder.toStdString())));
            tt::writeFile(board.path((folder + "udi0.jpg").toStdString()), "PHOTO");
            tt::writeFile(board.path((folder + uid).toStdString()), "TEMPLATE");
        }
        server.clear();
        peer.clear();
        deliverAndWait(gt::frame(3034, 0, 0, userInfo(no, c.admin, c.visitor, c.method, qPrintable(uid))), 8);
        auto got = server.requestsTo("user-enroll");
        ASSERT_EQ(got.size(), 1u);
        QJsonObject u = got[0].json().value("userInfo").toObject();
        EXPECT_EQ(u.value("userLevel").toString(), c.level);
        EXPECT_EQ(u.value("authType").toString(), QString::number(c.method));
        QJsonObject card = u.value("cardInfo").toObject();
        EXPECT_EQ(card.value("cardNo").toString(), uid);
        EXPECT_EQ(card.value("cardTemplate").toString(), "C123");
        EXPECT_EQ(card.value("nationCd").toString(), "");
        EXPECT_EQ(u.value("user").toObject(), (QJsonObject{{"name", ""}}));
        ASSERT_TRUE(u.value("faceVisible").isArray());
        EXPECT_EQ(u.value("faceVisible").toArray().at(0).toObject().value("visImg").toString(),
                  c.files ? "UEhPVE8=" : "");
        EXPECT_EQ(u.value("templateFile").toString(), c.files ? "VEVNUExBVEU=" : "");
        EXPECT_EQ(u.value("autoEnrollment").toString(), "1");
        EXPECT_TRUE(QRegularExpression("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                        .match(u.value("registTime").toString())
                        .hasMatch());
        auto del = framesOf(1931);
        if (c.deleted) {
            ASSERT_EQ(del.size(), 1u);
            EXPECT_EQ(del[0].p1, 1);
            EXPECT_EQ(del[0].payload.left(uid.size()), uid.toLatin1());
        } else {
            EXPECT_TRUE(del.empty());
        }
        auto ok = framesOf(2042);
        ASSERT_EQ(ok.size(), 1u);
        QByteArray want(140, '\0');
        want.replace(4, 4, le32(no));
        want.replace(26, uid.size(), uid.toLatin1());
        EXPECT_EQ(ok[0].payload, want);
        no++;
    }
}

TEST_F(RestClient, DeletionsWaitTheirTurnAndStayAfterAFailure) {
    FR36_Parameter del;
    del.field[0] = "3";
    server.script({fm::code("1000"), fm::body("{}", 500), fm::code("1000")});
    EXPECT_EQ(RestClass::SendCommand(9, QVariant::fromValue(del)), 0);
    EXPECT_EQ(RestClass::SendCommand(9, QVariant::fromValue(del)), 2);
    ASSERT_TRUE(gt::waitUntil([&] { return server.requestsTo("user-deleted").size() == 2; }, 5000));
    ASSERT_TRUE(gt::waitUntil([&] { return !RestClass::inFlight(9); }, 5000));
    for (const fm::Request &r : server.requestsTo("user-deleted")) {
        QJsonObject u = r.json().value("userInfo").toObject();
        EXPECT_EQ(u.value("deleteType").toString(), "3");
        EXPECT_EQ(u.value("cardInfo").toObject().value("cardNo").toString(), "");
    }
    // The failed one waits for the next tick.
    EXPECT_EQ(RestClass::queuedCount(9), 1);
    RestClass::flushQueued();
    ASSERT_TRUE(gt::waitUntil([&] { return server.requestsTo("user-deleted").size() == 3; }, 5000));
    ASSERT_TRUE(gt::waitUntil([&] { return !RestClass::inFlight(9); }, 5000));
    EXPECT_EQ(RestClass::queuedCount(9), 0);
}

TEST_F(RestClient, UnknownFaceBecomesAVisitorCallAndUnknownCodesFailAtOnce) {
    menu[154] = 1;
    setMenu();
    tt::writeFile(board.path("/mnt/data/temp/v1.jpg"), "FACE");
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        server.clear();
        deliverAndWait(gt::frame(3029, 0, 0, userInfo(0, 0, 0, 0, "", "v1.jpg")), 13);
        auto got = server.requestsTo("visitor-call");
        ASSERT_EQ(got.size(), 1u) << "code 13 is freed by its reply";
        QJsonObject e = got[0].json().value("inoutInfo").toArray().at(0).toObject();
        EXPECT_EQ(e.value("faceInfrared").toObject().value("authScore").toString(), "100");
        EXPECT_EQ(e.value("faceInfrared").toObject().value("infImg").toString(), "RkFDRQ==");
        EXPECT_EQ(e.value("faceVisible").toObject().value("visImg").toString(), "RkFDRQ==");
    }
    EXPECT_EQ(RestClass::SendCommand(42, QVariant(0)), 0);
    ASSERT_TRUE(gt::waitUntil([&] { return !RestClass::inFlight(42); }, 1000));
    EXPECT_EQ(RestClass::SendCommand(42, QVariant(0)), 0) << "not blocked for good";
}
