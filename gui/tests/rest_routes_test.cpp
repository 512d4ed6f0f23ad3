// The REST server through HTTP: who may call it, the answer envelope, ids,
// the status and settings routes and what reaches term_main.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>

#include <atomic>
#include <thread>

#include "rest_support.h"
#include "restserver.h"
#include "term/tmtime.h"

using rt::Reply;

namespace {

class RestRoutes : public rt::RestFixture {};

const char *kRoutes[] = {"user-data-send.do", "user-data-get.do", "user-data-del.do", "device-fw-update.do",
                         "time-set.do", "device-set.do", "system-set.do", "door-open.do", "user-group-info.do",
                         "device-status.do", "run-enroll-mode.do", "run-recognize-mode.do", "user-list-get.do"};

TEST_F(RestRoutes, OnlyTheManagementServerIsServedWhileManagerControlIsOn) {
    struct Case {
        const char *what;
        QByteArray menu;
        const char *from;
    } cases[] = {
        {"manager control off", rt::menu(0), "127.0.0.1"},
        {"another peer", rt::menu(1), "127.0.0.2"},
        {"no server address", rt::menu(1, "0.0.0.0"), "127.0.0.1"},
    };
    for (const Case &c : cases) {
        setMenu(c.menu);
        for (const char *r : kRoutes) {
            Reply a = post(r, "{\"system\":\"rebootDevice\"}", c.from);
            EXPECT_EQ(a.status, 200) << c.what << " " << r;
            EXPECT_NE(a.headers.find("Access-Control-Allow-Origin: *"), std::string::npos) << r << a.headers;
            // Reading the list and the counts needs no manager control, only
            // the management server as the caller.
            bool reading = strcmp(r, "user-list-get.do") == 0 || strcmp(r, "user-group-info.do") == 0;
            bool served = strcmp(r, "run-recognize-mode.do") == 0 || (reading && strcmp(c.from, "127.0.0.1") == 0 &&
                                                                      c.menu.at(248) != 0);
            EXPECT_EQ(a.code(), QString(served ? "1000" : "2000")) << c.what << " " << r;
        }
        EXPECT_TRUE(framesAfter(300).empty()) << c.what;
    }
    // The same peer, allowed: the routes without a body to check act.
    setMenu(rt::menu(1));
    EXPECT_EQ(post("door-open.do").code(), "1000");
    EXPECT_EQ(post("user-group-info.do").code(), "1000");
    EXPECT_EQ(post("device-status.do").code(), "1000");
    EXPECT_TRUE(gt::waitUntil([&] { return framesOf(2036).size() == 1; }, 3000));
}

TEST_F(RestRoutes, WrongMethodAndOversizeBodiesReachNoHandler) {
    for (const char *r : kRoutes)
        EXPECT_EQ(rt::http(port, "GET", rt::route(r), "").status, 405) << r;
    Reply big = post("door-open.do", QByteArray(3 * 1024 * 1024, ' '));
    EXPECT_EQ(big.status, 413);
    EXPECT_EQ(rt::http(port, "POST", "/other", "{}").status, 404);
    EXPECT_EQ(post("no-such-route.do").status, 404);
    EXPECT_EQ(rt::http(port, "GET", rt::route("no-such-route.do"), "").status, 404);
    EXPECT_TRUE(framesAfter(300).empty());
    // The server serves on.
    EXPECT_EQ(post("door-open.do").code(), "1000");
}

TEST_F(RestRoutes, EnvelopeIsIndentedJsonWithStringCodes) {
    Reply a = post("run-recognize-mode.do", "not json");
    EXPECT_EQ(a.body, "{\n    \"resultCode\": \"1000\",\n    \"resultMessage\": \"succeed\"\n}\n");
    Reply b = post("user-data-get.do", "not json");
    EXPECT_EQ(b.json().value("resultMessage").toString(), "check User CardNo Length (Min ~ Max : 6 ~ 11 )");
}

TEST_F(RestRoutes, UserIdsAreCheckedBeforeAnythingIsDone) {
    struct Case {
        QString id;
        const char *code;
    } cases[] = {
        {"K7Q3M9X", "1000"}, {"K7Q3M", "3001"},   {"K7Q3M9X2P4R8", "3001"}, {"ab/cdef", "3001"},
        {"abc_def", "3001"}, {"", "3001"},        {"ab\ncdef", "9999"},     {"..", "3001"},
        {QString::fromUtf8("ÄÖÜ123"), "3001"},    {QString::fromUtf8("홍길동123"), "3001"},
        {"abc,def", "3001"}, {"ab~de!", "1000"},
    };
    for (const Case &c : cases) {
        QJsonObject card{{"cardNo", c.id}};
        QByteArray body = rt::json(QJsonObject{{"userInfo", QJsonObject{{"cardInfo", card}}}});
        EXPECT_EQ(post("user-data-get.do", body).code(), c.code) << c.id.toStdString();
    }
    // A number where a string belongs reads as missing.
    EXPECT_EQ(post("user-data-get.do", "{\"userInfo\":{\"cardInfo\":{\"cardNo\":1234567}}}").code(), "3001");
    ASSERT_TRUE(gt::waitUntil([&] { return !framesOf(2026).empty(); }, 3000));
    gt::pump(200);
    auto resend = framesOf(2026);
    ASSERT_EQ(resend.size(), 2u);
    EXPECT_EQ(resend[0].payload, QByteArray("K7Q3M9X").leftJustified(16, '\0'));
}

TEST(RestSensitivity, ManagementServerNumbersBecomeThresholds) {
    struct Case {
        const char *in, *out;
    } cases[] = {{"", "85"},    {"1000", "85"}, {"1699", "98"}, {"1700", "99"}, {"99999", "99"}, {"799", "80"},
                 {"700", "80"}, {"699", "79"},  {"250", "71"},  {"249", "70"},  {"-5", "70"},    {"abc", "70"},
                 {"950", "84"}, {"949", "83"}};
    for (const Case &c : cases)
        EXPECT_EQ(RestServer::convertSensitivity(c.in), c.out) << c.in;
}

QByteArray statusMenu() {
    QByteArray m = rt::menu();
    auto put32 = [&](int off, uint32_t v) {
        for (int i = 0; i < 4; i++)
            m[off + i] = (char)(v >> (8 * i));
    };
    put32(8, 10);
    put32(12, 2);
    put32(24, 4);
    put32(40, 1);
    m.replace(48, 6, "V1.2.3");
    m[105] = 0x12;
    m[110] = 3;
    m[133] = 85;
    m[152] = 0;
    m[225] = 0;
    const uint8_t ip[] = {192, 168, 0, 32}, mac[] = {0x00, 0x11, 0x22, 0x33, 0x44, 0xAA};
    m.replace(228, 4, (const char *)ip, 4);
    m.replace(296, 6, (const char *)mac, 6);
    m.replace(311, 6, "secret");
    m.replace(322, 5, "A1234");
    m[244] = 0x34;
    m[245] = 0x12;
    return m;
}

TEST_F(RestRoutes, DeviceStatusReportsTheSnapshot) {
    setMenu(statusMenu());
    QJsonObject d = post("device-status.do").json().value("resultData").toObject();
    auto at = [&](std::initializer_list<const char *> path) {
        QJsonObject o = d;
        QJsonValue v;
        for (const char *k : path) {
            v = o.value(k);
            o = v.toObject();
        }
        return v.toString();
    };
    struct Case {
        std::initializer_list<const char *> path;
        const char *want;
    } cases[] = {
        {{"BrowseUserGroups", "GeneralUsers"}, "7"},
        {{"BrowseUserGroups", "FaceOnlyUsers"}, "4"},
        {{"Device", "DeviceSettings", "DeviceMode"}, "1"},
        {{"Device", "DeviceSettings", "DeviceNo"}, "4660"},
        {{"Device", "DeviceSettings", "AdminPassword"}, ""},
        {{"Environment", "SoundSettings", "Volume"}, "8"},
        {{"Environment", "FaceAuthSettings", "SaveThumbnail"}, "0"},
        {{"Network", "Device", "IPAddress"}, "192.168.0.32:80"},
        {{"Network", "Device", "MAC"}, "0011223344aa"},
        {{"Network", "Manager", "IPAddress"}, "127.0.0.1"},
        {{"Network", "Manager", "UseManager"}, "1"},
        {{"Device", "DeviceInfo", "Serial"}, "RQ_2400_0011223344aa"},
        {{"Device", "DeviceInfo", "FW_version"}, "V1.2.3"},
        {{"Device", "DeviceInfo", "HW_Main_version"}, "V1.2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(at(c.path), c.want) << *c.path.begin();
    EXPECT_FALSE(d.value("Device").toObject().value("DeviceSettings").toObject().contains("time"));
    QJsonObject g = post("user-group-info.do").json().value("groupInfo").toObject();
    EXPECT_EQ(g.value("GeneralUsers").toString(), "7");
    EXPECT_EQ(g.value("AllUsers").toString(), "10");
}

// While the GUI thread swaps snapshots, every answer comes from one whole
// snapshot: the device number and the user count always agree.
TEST_F(RestRoutes, EachStatusComesFromOneWholeSnapshot) {
    QByteArray a = rt::menu(), b = rt::menu();
    a[244] = 1;
    a[8] = 1;
    b[244] = 2;
    b[8] = 2;
    std::atomic<bool> done{false};
    std::atomic<int> answers{0}, torn{0};
    uint16_t p = port;
    std::thread client([&] {
        while (!done) {
            QJsonObject d = rt::http(p, "POST", rt::route("device-status.do"), "{}").json().value("resultData").toObject();
            QString no = d.value("Device").toObject().value("DeviceSettings").toObject().value("DeviceNo").toString();
            QString all = d.value("BrowseUserGroups").toObject().value("AllUsers").toString();
            if (no != all)
                torn++;
            answers++;
        }
    });
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 1500) {
        mw->SetGuiMenu((t.elapsed() / 3) % 2 ? a.constData() : b.constData());
        QCoreApplication::processEvents();
    }
    done = true;
    client.join();
    EXPECT_GT(answers.load(), 20);
    EXPECT_EQ(torn.load(), 0);
}

QJsonObject fullDeviceBody() {
    QJsonObject ds{{"AdminPassword", "4321"}, {"DeviceMode", "1"},   {"DeviceNo", "513"},   {"DoorOpenDuration", "5"},
                   {"Language", "1"},        {"RelayType", "1"},     {"RelayUse", "1"},     {"SyncTime", "1"},
                   {"time", "2024-02-10 08:30:00"}, {"TamperSwitch", "1"}};
    QJsonObject qr{{"AuthMethod", "1"},    {"AutoGeneratedUserID", "1"}, {"AutomaticUserApproval", "0"},
                   {"GlassesOption", "1"}, {"SelectUserLevel", "2"},     {"UseQuickRegistraion", "1"}};
    QJsonObject face{{"SaveThumbnail", "2"}, {"SaveUnregisteredAttempts", "3"}, {"SecurityLevel", "2"},
                     {"UseThumbnail", "0"}};
    QJsonObject screen{{"Brightness", "7"}, {"MenuTimeout", "2"}, {"SleepMode", "4"}, {"StandByMode", "3"},
                       {"StatusLed", "1"}};
    QJsonObject sound{{"AuthFailureAlarm", "2"}, {"Volume", "8"}};
    QJsonObject mgr{{"UseManager", "1"}, {"IPAddress", "127.0.0.1"}, {"PortNo", "8080"}};
    return QJsonObject{
        {"Device", QJsonObject{{"DeviceSettings", ds}, {"QuickRegistration", qr}}},
        {"Environment", QJsonObject{{"FaceAuthSettings", face}, {"ScreenSettings", screen}, {"SoundSettings", sound}}},
        {"Network", QJsonObject{{"Manager", mgr}}}};
}

QByteArray bytes(std::initializer_list<int> v) {
    QByteArray b;
    for (int x : v)
        b.append((char)x);
    return b;
}

TEST_F(RestRoutes, DeviceSetSendsEachSectionApart) {
    ASSERT_EQ(post("device-set.do", rt::json(fullDeviceBody())).code(), "1000");
    ASSERT_TRUE(gt::waitUntil([&] { return framesOf(1986).size() == 1; }, 5000));
    std::vector<gt::Frame> f = peer.answers();
    std::vector<uint16_t> order;
    for (const gt::Frame &x : f)
        if (x.cmd != 2003)
            order.push_back(x.cmd);
    EXPECT_EQ(order, (std::vector<uint16_t>{1981, 1953, 1982, 1950, 1951, 1954, 1986}));
    auto one = [&](uint16_t c) { return framesOf(c).at(0); };
    QByteArray dev = one(1981).payload;
    EXPECT_EQ(one(1981).p1, 2);
    EXPECT_EQ(dev.left(2), bytes({1, 2}));
    EXPECT_EQ(dev.size(), 27);
    EXPECT_EQ((uint8_t)dev[8], 0); // attendance
    EXPECT_EQ((uint8_t)dev[13], 5);
    EXPECT_EQ(dev.mid(16, 11), QByteArray("4321").leftJustified(11, '\0'));
    EXPECT_EQ(one(1953).payload, bytes({24, 2, 10, 8, 30, 0}));
    EXPECT_EQ(one(1982).payload, bytes({0, 0, 0, 1, 0, 2, 2}));
    EXPECT_EQ(one(1950).payload, bytes({1, 2, 1, 0, 3}));
    EXPECT_EQ(one(1951).payload, bytes({7, 0, 0, 0, 2, 3, 4}));
    EXPECT_EQ(one(1954).payload, bytes({80, 0, 2}));
    QByteArray net = one(1986).payload;
    EXPECT_EQ(one(1986).p1, 4);
    EXPECT_EQ(net, bytes({1, 0x90, 0x1F, 127, 0, 0, 1}) + QByteArray(16, '\0'));
}

// Seven sections with a 100 ms pause after each (term_main stores each
// section before the next arrives).
TEST_F(RestRoutes, DeviceSetTakesAbout100MsPerSection) {
    QElapsedTimer t;
    t.start();
    ASSERT_EQ(post("device-set.do", rt::json(fullDeviceBody())).code(), "1000");
    ASSERT_TRUE(gt::waitUntil([&] { return framesOf(1986).size() == 1; }, 5000));
    EXPECT_GE(t.elapsed(), 600);
    EXPECT_LT(t.elapsed(), 3000);
}

TEST_F(RestRoutes, DeviceSetKeepsWhatIsNotSentAndRefusesOutOfRange) {
    QByteArray m = statusMenu();
    m[133] = 60;
    m[124] = 1;
    setMenu(m);
    QJsonObject body{{"Device", QJsonObject{{"DeviceSettings", QJsonObject{{"DoorOpenDuration", "7"}, {"AdminPassword", ""}}}}}};
    ASSERT_EQ(post("device-set.do", rt::json(body)).code(), "1000");
    ASSERT_TRUE(gt::waitUntil([&] { return framesOf(1986).size() == 1; }, 5000));
    QByteArray dev = framesOf(1981).at(0).payload;
    EXPECT_EQ((uint8_t)dev[13], 7);
    EXPECT_EQ(dev.mid(16, 6), "secret"); // an empty password keeps it
    EXPECT_EQ(framesOf(1954).at(0).payload.at(0), 60);
    EXPECT_EQ(framesOf(1951).at(0).payload.at(4), 1);
    EXPECT_TRUE(framesOf(1953).empty());
    peer.clear();
    struct Case {
        const char *group, *sub, *key, *value;
    } bad[] = {{"Environment", "SoundSettings", "Volume", "11"},
               {"Environment", "ScreenSettings", "MenuTimeout", "4"},
               {"Environment", "ScreenSettings", "Brightness", "x"},
               {"Device", "DeviceSettings", "DeviceMode", "-1"}};
    for (const Case &c : bad) {
        QJsonObject b{{c.group, QJsonObject{{c.sub, QJsonObject{{c.key, c.value}}}}}};
        EXPECT_EQ(post("device-set.do", rt::json(b)).code(), "9999") << c.key << " " << c.value;
    }
    EXPECT_EQ(post("device-set.do", "[1,2]").code(), "9999");
    EXPECT_EQ(post("device-set.do", "garbage").code(), "9999");
    EXPECT_TRUE(framesAfter(400).empty());
}

// A malformed manager address leaves the address; the rest is applied.
TEST_F(RestRoutes, DeviceSetWithAMalformedManagerAddressKeepsTheAddress) {
    for (const char *ip : {"10.0.0", "1.2.3.256", "1.2.3.x"}) {
        peer.clear();
        QJsonObject b{{"Environment", QJsonObject{{"SoundSettings", QJsonObject{{"Volume", "5"}}}}},
                      {"Network", QJsonObject{{"Manager", QJsonObject{{"IPAddress", ip}, {"PortNo", "8081"}}}}}};
        ASSERT_EQ(post("device-set.do", rt::json(b)).code(), "1000") << ip;
        ASSERT_TRUE(gt::waitUntil([&] { return framesOf(1986).size() == 1; }, 5000)) << ip;
        EXPECT_EQ(framesOf(1954).at(0).payload.at(0), 50) << ip;
        EXPECT_EQ(framesOf(1986).at(0).payload.mid(1, 6), bytes({0x91, 0x1F, 127, 0, 0, 1})) << ip;
    }
}

// Each relay type the status shows comes back when the tree is sent back.
TEST_F(RestRoutes, RelayTypesRoundTrip) {
    for (int type : {0, 1, 2}) {
        QByteArray m = statusMenu();
        m[153] = (char)type;
        m[176] = 3;   // door open seconds
        m[120] = 5;   // brightness
        m[133] = 50;  // volume
        m[155] = 1;   // language
        m[242] = (char)0x90; // manager port 8080
        m[243] = 0x1F;
        setMenu(m);
        QJsonObject tree = post("device-status.do").json().value("resultData").toObject();
        ASSERT_EQ(tree.value("Device").toObject().value("DeviceSettings").toObject().value("RelayType").toString(),
                  QString::number(type));
        ASSERT_EQ(post("device-set.do", rt::json(tree)).code(), "1000") << type;
        ASSERT_TRUE(gt::waitUntil([&] { return framesOf(1986).size() == 1; }, 5000)) << type;
        EXPECT_EQ((uint8_t)framesOf(1981).at(0).payload[9], type);
        EXPECT_EQ((uint8_t)framesOf(1981).at(0).payload[13], 3);
        EXPECT_EQ(framesOf(1954).at(0).payload.at(0), 50);
    }
    EXPECT_EQ(post("device-set.do", R"({"Device":{"DeviceSettings":{"RelayType":"3"}}})").code(), "9999");
}

TEST_F(RestRoutes, TimeSetSendsValidDatesOnly) {
    struct Case {
        const char *date, *time;
        QByteArray frame; // empty: nothing sent
    } cases[] = {
        {"2024-12-31", "23:59:59", QByteArray::fromHex("C502A10701000600180C1F173B3B")},
        {"2024-02-29", "12:00:00", QByteArray::fromHex("C502A1070100060018021D0C0000")},
        {"2023-02-29", "12:00:00", {}},
        {"2024-13-01", "12:00:00", {}},
        {"2024-2-9", "12:00:00", {}},
        {"2024-01-01", "24:00:00", {}},
    };
    for (const Case &c : cases) {
        peer.clear();
        QElapsedTimer t;
        t.start();
        QJsonObject body{{"TimeSettings", QJsonObject{{"Date", c.date}, {"Time", c.time}}}};
        EXPECT_EQ(post("time-set.do", rt::json(body)).code(), "1000");
        EXPECT_GE(t.elapsed(), 95); // the route holds its worker 100 ms
        gt::pump(200);
        EXPECT_EQ(peer.bytes(), c.frame) << c.date << " " << c.time;
    }
}

TEST_F(RestRoutes, SystemWordsBecomeTheirCommands) {
    struct Case {
        const char *word;
        int cmd, p1, p2;
    } cases[] = {{"rebootDevice", 1958, 0, 0},       {"deleteLogData", 1957, 0, 0},
                 {"deleteSettingData", 1957, 1, 0},  {"deleteAllData", 1957, 2, 0},
                 {"deleteAllUsers", 1932, 3, 1},     {"deleteGeneralUsers", 1932, 0, 1},
                 {"deleteFaceonlyUsers", 1932, 4, 1}, {"deleteAdmin", 1932, 1, 1},
                 {"formatDisk", -1, 0, 0}};
    for (const Case &c : cases) {
        peer.clear();
        EXPECT_EQ(post("system-set.do", rt::json(QJsonObject{{"system", c.word}})).code(), "1000");
        auto f = framesAfter(300);
        std::vector<gt::Frame> cmds;
        for (const gt::Frame &x : f)
            if (x.cmd != 2003)
                cmds.push_back(x);
        if (c.cmd < 0) {
            EXPECT_TRUE(cmds.empty()) << c.word;
            continue;
        }
        ASSERT_EQ(cmds.size(), 1u) << c.word;
        EXPECT_EQ(cmds[0].cmd, c.cmd) << c.word;
        EXPECT_EQ(cmds[0].p1, c.p1) << c.word;
        EXPECT_EQ(cmds[0].p2, c.p2) << c.word;
        EXPECT_TRUE(cmds[0].payload.isEmpty());
    }
}

TEST_F(RestRoutes, RunEnrollModeOpensEnrolmentWithTheIdPreset) {
    QJsonObject card{{"cardNo", "K7Q3M9X2"}};
    QJsonObject body{{"userInfo", QJsonObject{{"cardInfo", card}, {"authType", "1"}}}};
    ASSERT_EQ(post("run-enroll-mode.do", rt::json(body)).code(), "1000");
    ASSERT_TRUE(gt::waitUntil([&] { return mw->kioskEnrollMode; }, 3000));
    EXPECT_EQ(mw->guiMenuByte(159), 2);
    uint8_t u[486];
    mw->GetGuiUser(u);
    EXPECT_EQ(QByteArray((char *)u + 6, 16), QByteArray("K7Q3M9X2").leftJustified(16, '\0'));
}

// The frame holds the year as two digits of 2000-2099: another year would set
// another century, so it is refused and sets nothing. A date that is none
// stays a request that sets nothing.
TEST_F(RestRoutes, TimeSetRefusesYearsTheClockCannotHold) {
    struct Case {
        const char *date, *code;
        int yy; // the year byte sent, -1 nothing sent
    } cases[] = {
        {"1999-12-31", "9999", -1}, {"1969-07-20", "9999", -1}, {"2127-01-01", "9999", -1},
        {"2100-02-28", "9999", -1}, {"2000-01-01", "1000", 0},  {"2099-12-31", "1000", 99},
        {"2099-02-30", "1000", -1},
    };
    for (const Case &c : cases) {
        peer.clear();
        QJsonObject body{{"TimeSettings", QJsonObject{{"Date", c.date}, {"Time", "10:20:30"}}}};
        EXPECT_EQ(post("time-set.do", rt::json(body)).code(), c.code) << c.date;
        gt::pump(200);
        std::vector<gt::Frame> set = framesOf(1953);
        if (c.yy < 0) {
            EXPECT_TRUE(set.empty()) << c.date;
            continue;
        }
        ASSERT_EQ(set.size(), 1u) << c.date;
        QByteArray want(6, 0);
        want[0] = char(c.yy), want[1] = char(QString(c.date).mid(5, 2).toInt()),
        want[2] = char(QString(c.date).mid(8, 2).toInt()), want[3] = 10, want[4] = 20, want[5] = 30;
        EXPECT_EQ(set[0].payload, want) << c.date;
    }
}

// The door open asks term_main for its answer and carries its time of
// request on the monotonic clock; 1000 only for a door term_main opened.
TEST_F(RestRoutes, DoorOpenAnswersWhatTermMainDid) {
    struct Case {
        int answer; // -1: term_main never answers
        const char *code;
    } cases[] = {{0, "1000"}, {1, "9999"}, {2, "9999"}, {-1, "9999"}};
    for (const Case &c : cases) {
        peer.clear();
        doorAnswer = c.answer;
        int64_t before = monotonicMs();
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(post("door-open.do").code(), c.code) << c.answer;
        EXPECT_LT(t.elapsed(), 4500) << c.answer;
        std::vector<gt::Frame> f = framesOf(2036);
        ASSERT_EQ(f.size(), 1u) << c.answer;
        EXPECT_EQ(f[0].p1, 1);
        ASSERT_EQ(f[0].payload.size(), 12);
        int64_t at = 0;
        for (int i = 7; i >= 0; i--)
            at = at << 8 | (uint8_t)f[0].payload[i];
        EXPECT_GE(at, before);
        EXPECT_LE(at, before + 1000);
    }
    // A late answer to the request already failed changes nothing.
    QByteArray last = framesOf(2036).at(0).payload.mid(8);
    peer.send(gt::frame(3037, 0, 0, last));
    doorAnswer = -1;
    EXPECT_EQ(post("door-open.do").code(), "9999");
    doorAnswer = 0;
    EXPECT_EQ(post("door-open.do").code(), "1000");
}

// Right after the screen program starts, term_main's snapshot may not be
// there yet: who may call is not known, so no answer says manager control
// is off.
class RestBeforeSnapshot : public RestRoutes {
  protected:
    bool menuInSetUp() override { return false; }
};

TEST_F(RestBeforeSnapshot, RequestsWaitForTheFirstSnapshotElseFail) {
    for (const char *r : {"device-status.do", "user-list-get.do"}) {
        QElapsedTimer t;
        t.start();
        Reply a = post(r);
        EXPECT_EQ(a.code(), "9999") << r;
        EXPECT_GE(t.elapsed(), 2900) << r;
        EXPECT_LT(t.elapsed(), 6000) << r;
    }
    // A snapshot arriving while a request waits: it is served at once.
    std::string r = rt::route("device-status.do");
    uint16_t p = port;
    auto f = std::async(std::launch::async, [=] { return rt::http(p, "POST", r, "{}"); });
    gt::pump(500);
    peer.send(gt::frame(2907, 0, 0, rt::menu()));
    while (f.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(f.get().code(), "1000");
}

// With term_main gone (the link down) a route that hands a command to it
// answers 9999 and says so in the log; nothing is sent later either.
TEST_F(RestRoutes, CommandRoutesAnswer9999WhileTheLinkIsDown) {
    EXPECT_EQ(post("door-open.do").code(), "1000");
    ASSERT_TRUE(gt::waitUntil([&] { return framesOf(2036).size() == 1; }, 3000));
    peer.stopListening();
    peer.dropLast();
    ASSERT_TRUE(gt::waitUntil([&] { return !mw->isLinkUp(); }, 3000));
    QJsonObject card{{"cardNo", "K7Q3M9X"}};
    struct Case {
        const char *route;
        QByteArray body;
    } cases[] = {
        {"door-open.do", "{}"},
        {"system-set.do", rt::json(QJsonObject{{"system", "rebootDevice"}})},
        {"time-set.do", rt::json(QJsonObject{{"TimeSettings", QJsonObject{{"Date", "2024-02-10"}, {"Time", "08:30:00"}}}})},
        {"user-data-get.do", rt::json(QJsonObject{{"userInfo", QJsonObject{{"cardInfo", card}}}})},
        {"device-set.do", rt::json(QJsonObject{{"Device", QJsonObject{{"DeviceSettings", QJsonObject{{"DoorOpenDuration", "7"}}}}}})},
    };
    for (const Case &c : cases) {
        Reply a = post(c.route, c.body);
        EXPECT_EQ(a.code(), "9999") << c.route;
        EXPECT_EQ(a.json().value("resultMessage").toString(), "Unknown Error") << c.route;
    }
    // A word without a command, and a date that is none, send nothing and
    // fail nothing.
    EXPECT_EQ(post("system-set.do", rt::json(QJsonObject{{"system", "formatDisk"}})).code(), "1000");
    gt::pump(300);
    EXPECT_EQ(peer.connections(), 1);
}

TEST(RestSetIp, DottedTextsToBytes) {
    struct Case {
        const char *text;
        int result;
        QByteArray out;
    } cases[] = {{"10.0.0.1", 1, bytes({10, 0, 0, 1})}, {"1.2.3.4", 1, bytes({1, 2, 3, 4})},
                 {"1.2.3", 0, bytes({9, 9, 9, 9})},     {"10.0.0.300", -1, bytes({9, 9, 9, 9})},
                 {"10.0.0.0.5", 1, bytes({10, 0, 0, 0})}, {"a.b.c.d.e", -1, bytes({9, 9, 9, 9})},
                 {"1.2.3.-4", -1, bytes({9, 9, 9, 9})}};
    for (const Case &c : cases) {
        uint8_t out[4] = {9, 9, 9, 9};
        EXPECT_EQ(MainWindow::setIp(c.text, out), c.result) << c.text;
        EXPECT_EQ(QByteArray((char *)out, 4), c.out) << c.text;
    }
}

TEST(RestRecords, SurviveAQueuedSignalAndRefuseOtherTypes) {
    registerRestRecords();
    DoReceiveUserData d;
    d.cardNo = "K7Q3M9X";
    d.name = "Kim";
    d.restrictTime = "DAY30";
    QVariant v = QVariant::fromValue(d);
    EXPECT_EQ(QString(v.typeName()), "DoReceiveUserData");
    EXPECT_EQ(restRecord<DoReceiveUserData>(v).restrictTime, "DAY30");
    EXPECT_TRUE(restRecord<FR44_Parameter>(QVariant(7)).firmFile.isEmpty());
    EXPECT_TRUE(restRecord<FR44_Parameter>(v).firmFile.isEmpty());
}

// Benchmark, off by default (--gtest_also_run_disabled_tests).
TEST_F(RestRoutes, DISABLED_DeviceStatusThroughput) {
    const int n = 2000;
    QElapsedTimer t;
    t.start();
    int ok = 0;
    for (int i = 0; i < n; i++)
        ok += post("device-status.do").code() == "1000";
    double rate = n * 1000.0 / (double)t.elapsed();
    printf("device-status: %.0f requests/s on loopback, one worker\n", rate);
    EXPECT_EQ(ok, n);
    EXPECT_GE(rate, 1000.0);
}

} // namespace
