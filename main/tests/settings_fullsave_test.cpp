// Every settings command of the link through the real term_main while the
// data partition is full: each is answered as not applied and nothing in
// force changes (the snapshot, both settings copies, what term_io is told),
// also after a restart; with space back the same commands are saved, answered
// as applied and in force, and a restart finds them. The first administrator
// is not registered while the settings cannot count it.
#include <arpa/inet.h>

#include "fulldisk.h"
#include "guiuser_kit.h"
#include "linkpeers.h"

using namespace std::chrono_literals;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes addr(const char *dotted) {
    struct in_addr a;
    inet_pton(AF_INET, dotted, &a);
    const uint8_t *b = reinterpret_cast<const uint8_t *>(&a.s_addr);
    return Bytes(b, b + 4);
}

// A command built from the snapshot in force, as the screens build it, with
// the change of the case; its answer, and the snapshot bytes that show it.
struct Command {
    const char *name;
    int cmd;
    uint8_t p1;
    std::function<Bytes(const Bytes &snap)> payload;
    uint8_t okP1, failP1;   // the answer's p1 when applied / not applied
    size_t snapOff;         // where the snapshot shows the change
    Bytes snapValue;
};

Bytes pick(const Bytes &snap, std::initializer_list<size_t> offs) {
    Bytes out;
    for (size_t o : offs)
        out.push_back(snap[o]);
    return out;
}

Bytes range(const Bytes &snap, size_t from, size_t n) { return Bytes(snap.begin() + (long)from, snap.begin() + (long)(from + n)); }

Bytes devicePayload(const Bytes &s, uint8_t doorTime, const char *password) {
    Bytes d = pick(s, {244, 245, 142, 158, 148, 149, 150, 151, 152, 153, 154, 155, 156, 176, 160, 167});
    d[13] = doorTime;
    Bytes pw(11, 0);
    memcpy(pw.data(), password, strlen(password));
    d.insert(d.end(), pw.begin(), pw.end());
    return d;
}

Bytes text(const char *t, size_t n) {
    Bytes b(n, 0);
    memcpy(b.data(), t, strlen(t));
    return b;
}

const std::vector<Command> &commands() {
    static const std::vector<Command> kCommands = {
        {"face", MQ_GUI_SET_FACE, 1, [](const Bytes &s) { Bytes d = range(s, 110, 5); d[0] = 1; return d; }, 0, 1,
         110, {1}},
        {"screen", MQ_GUI_SET_LCD, 1,
         [](const Bytes &s) { Bytes d = pick(s, {120, 121, 122, 123, 124, 128, 129}); d[0] = 7; return d; }, 0, 1, 120,
         {7}},
        {"sound", MQ_GUI_SET_SOUND, 1, [](const Bytes &s) { Bytes d = range(s, 133, 3); d[0] = 55; return d; }, 0, 1,
         133, {55}},
        {"device from the network", MQ_GUI_SET_DEVICE, 2, [](const Bytes &s) { return devicePayload(s, 8, "13579"); },
         1, 1, 311, text("13579", 11)},
        {"device", MQ_GUI_SET_DEVICE, 1, [](const Bytes &s) { return devicePayload(s, 9, "24680"); }, 0, 1, 176, {9}},
        {"registration", MQ_GUI_SET_REGISTER, 1,
         [](const Bytes &s) { Bytes d = pick(s, {161, 159, 162, 163, 164, 165, 166}); d[0] = 0; return d; }, 0, 1, 161,
         {0}},
        {"attendance", MQ_GUI_SET_ATTENDANCE, 1,
         [](const Bytes &s) {
             Bytes d = range(s, 171, 16);
             d.push_back(1);  // no log of refused events
             d.push_back(s[205]);
             return d;
         },
         0, 1, 204, {1}},
        {"attendance windows", MQ_GUI_SET_ATTENDANCE_TIME, 1,
         [](const Bytes &s) { Bytes d = range(s, 187, 17); d[0] = 7; d[1] = 15; return d; }, 0, 1, 187, {7, 15}},
        {"network", MQ_GUI_SET_NETWORK_TCP, 1,
         [](const Bytes &s) {
             Bytes d = range(s, 225, 3);
             d.push_back(s[252]);
             for (const Bytes &a : {addr("192.168.0.77"), addr("192.168.0.1"), addr("255.255.255.0")})
                 d.insert(d.end(), a.begin(), a.end());
             d.resize(26, 0);
             return d;
         },
         0, 0, 228, addr("192.168.0.77")},
        {"cloud", MQ_GUI_SET_NETWORK_TCP, 2,
         [](const Bytes &s) {
             Bytes d = {s[154], 0x90, 0x1f};  // web port 8080
             Bytes c = range(s, 248, 4), co = range(s, 280, 16);
             d.insert(d.end(), c.begin(), c.end());
             d.insert(d.end(), co.begin(), co.end());
             return d;
         },
         0, 0, 242, {0x90, 0x1f}},
        {"network from the manager", MQ_GUI_SET_NETWORK_TCP, 3,
         [](const Bytes &s) {
             Bytes d = {s[225], 0, 0, 0};
             for (const Bytes &a : {addr("192.168.0.78"), addr("192.168.0.1"), addr("255.255.255.0")})
                 d.insert(d.end(), a.begin(), a.end());
             return d;
         },
         0, 0, 228, addr("192.168.0.78")},
        {"manager control, port and address", MQ_GUI_SET_NETWORK_TCP, 4,
         [](const Bytes &s) {
             Bytes d = {s[154], 0x91, 0x1f};  // 8081
             Bytes a = addr("10.1.2.3");
             d.insert(d.end(), a.begin(), a.end());
             return d;
         },
         0, 0, 248, addr("10.1.2.3")},
        {"dynamic DNS", MQ_GUI_SET_NETWORK_DDNS, 1,
         [](const Bytes &) {
             Bytes d = addr("10.0.0.7");
             Bytes t = text("host.ex", 12);
             d.insert(d.end(), t.begin(), t.end());
             d.insert(d.end(), {0x51, 0x00, 1, 2});
             return d;
         },
         0, 1, 260, addr("10.0.0.7")},
        // Last: the defaults undo what the cases above changed.
        {"settings reset", MQ_GUI_SET_CLEAR, 1, [](const Bytes &) { return Bytes(); }, 1, 1, 176, {3}},
    };
    return kCommands;
}

struct FullSave : ::testing::Test {
    tt::Board board;
    fulldisk::DataPartition data;
    tt::Process main;
    std::unique_ptr<peers::FakeDaemon> io, cam;
    std::unique_ptr<peers::GuiClient> gui;

    ~FullSave() override { stop(); }
    void stop() {
        gui.reset();
        if (main.running()) {
            main.signal(SIGINT);
            main.wait(15s);
        }
        io.reset();
        cam.reset();
    }
    void start() {
        ASSERT_NO_FATAL_FAILURE(peers::startTermMain(main));
        io = std::make_unique<peers::FakeDaemon>(MSGQ_ID_IO);
        cam = std::make_unique<peers::FakeDaemon>(MSGQ_ID_FACECAM);
        gui = std::make_unique<peers::GuiClient>();
        ASSERT_TRUE(gui->connect());
        ASSERT_TRUE(main.waitOutput("gui_client_open okay", 5s)) << main.output();
    }
    void restart() {
        stop();
        ASSERT_NO_FATAL_FAILURE(start());
    }
    // term_main's messages so far all read by the fake daemons.
    bool drained() {
        return tt::waitFor([&] {
            struct msqid_ds ds;
            int q = msgget(MSGQ_KEY_CLIENT, 0);
            return q >= 0 && msgctl(q, IPC_STAT, &ds) == 0 && ds.msg_qnum == 0 && io->idle() && cam->idle();
        }, 5s);
    }
    // The snapshot of the record in force (1971 -> 2907).
    Bytes snapshot() {
        size_t n = gui->count(MQ_MGUI_MENU_DEFAULT);
        EXPECT_TRUE(gui->send(MQ_GUI_MENU_DEFAULT_REQ));
        peers::Msg m;
        EXPECT_TRUE(gui->wait(MQ_MGUI_MENU_DEFAULT, &m, n + 1, 10s)) << main.output();
        return m.data;
    }
    std::string files() const {
        return tt::readFile(board.path(ENV_FILE_DAT)) + "|" + tt::readFile(board.path(ENV_FILE_BAK));
    }
    // The command sent from the snapshot in force; its answer.
    peers::Msg send(const Command &c) {
        Bytes snap = snapshot();
        int answer = c.cmd + 1000;
        size_t n = gui->count(answer);
        EXPECT_TRUE(gui->send(c.cmd, c.p1, 0, c.payload(snap)));
        peers::Msg m{0, 0, 0, {}};
        EXPECT_TRUE(gui->wait(answer, &m, n + 1, 40s)) << main.output();
        return m;
    }
    // What term_io was told of the door and the device (2101, 7).
    size_t toldIo() const { return io->count(MQ_MEVENT_EVENT_CONFIG) + io->count(MQ_MEVENT_DEVICE_SET); }
};

} // namespace

TEST_F(FullSave, NothingNotSavedIsInForceAndEverythingSavedIs) {
    std::string why = data.mountBoardData(board, 4 * 1024 * 1024);
    if (!why.empty())
        GTEST_SKIP() << why;
    peers::writeSettings(board, [](TmSetEnv &e) { e.ip_mode = 0; });
    // Both copies, as a save leaves them.
    tt::writeFile(board.path(ENV_FILE_BAK), tt::readFile(board.path(ENV_FILE_DAT)));
    ASSERT_NO_FATAL_FAILURE(start());
    Bytes before = snapshot();
    ASSERT_EQ(before.size(), 380u);
    ASSERT_TRUE(data.fill());
    std::string filesBefore = files();

    for (const Command &c : commands()) {
        SCOPED_TRACE(c.name);
        size_t told = toldIo();
        peers::Msg m = send(c);
        EXPECT_EQ(m.p1, c.failP1);
        EXPECT_EQ(m.p2, 1) << "not in force";
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(files(), filesBefore);
        ASSERT_TRUE(drained());
        EXPECT_EQ(toldIo(), told) << "term_io was told of a change not in force";
    }
    // A start on the full partition finds the same.
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(files(), filesBefore);

    data.release();
    for (const Command &c : commands()) {
        SCOPED_TRACE(c.name);
        peers::Msg m = send(c);
        EXPECT_EQ(m.p1, c.okP1);
        EXPECT_EQ(m.p2, 0);
        Bytes now = snapshot();
        EXPECT_EQ(range(now, c.snapOff, c.snapValue.size()), c.snapValue);
        std::string dat = tt::readFile(board.path(ENV_FILE_DAT));
        EXPECT_EQ(dat, tt::readFile(board.path(ENV_FILE_BAK)));
        if (c.cmd == MQ_GUI_SET_DEVICE && c.p1 == 1) {
            // The door time term_io uses is the one saved.
            ASSERT_TRUE(io->waitIf([](const peers::Msg &x) {
                return x.cmd == MQ_MEVENT_EVENT_CONFIG && x.data.size() > 10 && x.data[10] == 9;
            }, 5s));
        }
    }
    Bytes last = snapshot();
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_EQ(snapshot(), last);
}

TEST_F(FullSave, TheFirstAdministratorIsNotRegisteredWhileTheStateCannotBeSaved) {
    std::string why = data.mountBoardData(board, 4 * 1024 * 1024);
    if (!why.empty())
        GTEST_SKIP() << why;
    peers::writeSettings(board, [](TmSetEnv &e) { e.admin_state = 1; });
    ASSERT_NO_FATAL_FAILURE(start());
    Bytes before = snapshot();
    ASSERT_EQ(before[2], 1) << "no administrators";
    ASSERT_TRUE(data.fill());
    std::string filesBefore = files();
    ASSERT_TRUE(gui->send(MQ_GUI_USER_REGIST_SAVE, 0, 0, kit::GuiUser{1, 1, "700100"}.bytes()));
    peers::Msg m;
    ASSERT_TRUE(gui->wait(MQ_MGUI_USER_REGIST_SAVE, &m, 1, 20s)) << main.output();
    EXPECT_EQ(m.p1, 1);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(files(), filesBefore);
    EXPECT_TRUE(kit::users(board).empty());

    data.release();
    ASSERT_TRUE(gui->send(MQ_GUI_USER_REGIST_SAVE, 0, 0, kit::GuiUser{1, 1, "700100"}.bytes()));
    ASSERT_TRUE(gui->wait(MQ_MGUI_USER_REGIST_SAVE, &m, 2, 20s)) << main.output();
    EXPECT_EQ(m.p1, 0);
    EXPECT_EQ(snapshot()[2], 2);
    EXPECT_EQ(kit::users(board).size(), 1u);
}
