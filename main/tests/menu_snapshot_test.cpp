// The settings snapshot and the settings commands through the GUI link:
// the snapshot's bytes against the settings, each command's reply, the
// settings file, the new snapshot and the control-log row.
#include <gtest/gtest.h>

#include "logfixture.h"

using namespace std::chrono_literals;
using peers::Msg;

namespace {

// The settings as peers::writeSettings stores them, with `edit`.
TmSetEnv expectedEnv(const std::function<void(TmSetEnv &)> &edit) { return peers::testSettings(edit); }

struct Span {
    size_t snap, env, n;
};

// Snapshot bytes that copy settings bytes, in every device mode.
const Span kCommonSpans[] = {
    {48, 0, 30},   {78, 30, 24},  {102, 54, 5},  {110, 62, 1},  {111, 63, 1},  {112, 64, 3},
    {120, 72, 6},  {127, 78, 3},  {133, 87, 3},  {141, 95, 2},  {144, 100, 4}, {148, 104, 4},
    {152, 108, 1}, {153, 109, 15}, {171, 127, 4}, {177, 133, 2}, {179, 135, 8}, {203, 159, 1},
    {204, 161, 1}, {205, 164, 1}, {225, 176, 3}, {228, 180, 12}, {240, 192, 4}, {244, 196, 2},
    {248, 200, 4}, {260, 212, 4}, {276, 230, 2}, {278, 228, 2}, {280, 232, 16}, {311, 285, 11},
};

std::vector<uint8_t> envBytes(const TmSetEnv &e) {
    const uint8_t *p = (const uint8_t *)&e;
    return std::vector<uint8_t>(p, p + sizeof e);
}

void expectSpans(const std::vector<uint8_t> &snap, const std::vector<uint8_t> &env, const Span *spans, size_t n) {
    for (size_t i = 0; i < n; i++) {
        const Span &s = spans[i];
        EXPECT_EQ(std::vector<uint8_t>(snap.begin() + (long)s.snap, snap.begin() + (long)(s.snap + s.n)),
                  std::vector<uint8_t>(env.begin() + (long)s.env, env.begin() + (long)(s.env + s.n)))
            << "snapshot " << s.snap << " <- settings " << s.env;
    }
}

std::string lastCtrl(const tt::Board &b) {
    auto r = peers::rows(logfix::ctrlLog(b), "SELECT ACTION, ETC FROM T_CTRL_LOG ORDER BY NO DESC LIMIT 1;");
    return r.empty() ? "" : r[0];
}

} // namespace

TEST(MenuSnapshot, HelloSendsTheSettingsAtTheirOffsets) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    ASSERT_NO_FATAL_FAILURE(r.start());
    ASSERT_TRUE(r.gui.send(MQ_GUI_INIT));
    Msg m;
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_MENU_ENV, &m)) << r.main.output();
    ASSERT_EQ(m.data.size(), 380u);
    TmSetEnv e = expectedEnv(nullptr);
    auto env = envBytes(e);
    expectSpans(m.data, env, kCommonSpans, sizeof kCommonSpans / sizeof kCommonSpans[0]);
    EXPECT_EQ(m.data[0], 1);   // configured
    EXPECT_EQ(m.data[2], 2);
    EXPECT_EQ(std::vector<uint8_t>(m.data.begin() + 107, m.data.begin() + 110), (std::vector<uint8_t>{19, 5, 3}));
    // Access mode: door settings and the work windows.
    expectSpans(m.data, env, std::vector<Span>{{175, 131, 2}, {187, 143, 16}}.data(), 2);
    EXPECT_EQ(std::vector<uint8_t>(m.data.begin() + 206, m.data.begin() + 211), std::vector<uint8_t>(5, 0));
    EXPECT_EQ(peers::i32(m.data, 212), 0);   // no log rows
    EXPECT_EQ(peers::text(m.data, 264, 12), std::string(e.ddns_text, strnlen(e.ddns_text, 12)));
    // The daemons get the settings too.
    EXPECT_TRUE(r.cam->wait(MQ_MCAM_FACE_OPTION));
    EXPECT_TRUE(r.cam->wait(MQ_MCAM_FACE_CAMERA_SET));
    EXPECT_TRUE(r.io->wait(MQ_MEVENT_DEVICE_SET));
    // The password travels in the snapshot but never into the program's output.
    EXPECT_EQ(r.main.output().find(e.admin_password), std::string::npos);
}

// The network screen sends byte 252 back as the UPnP use: it must hold it.
TEST(MenuSnapshot, UpnpUseTravelsInByte252) {
    for (uint8_t on : {uint8_t(1), uint8_t(0)}) {
        peers::Rig r;
        peers::writeSettings(r.board, [on](TmSetEnv &e) { e.upnp_on = on; });
        ASSERT_NO_FATAL_FAILURE(r.start());
        ASSERT_TRUE(r.gui.send(MQ_GUI_INIT));
        Msg m;
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_MENU_ENV, &m)) << r.main.output();
        ASSERT_EQ(m.data.size(), 380u);
        EXPECT_EQ(m.data[252], on);
        EXPECT_EQ(std::vector<uint8_t>(m.data.begin() + 253, m.data.begin() + 260), std::vector<uint8_t>(7, 0));
    }
}

TEST(MenuSnapshot, CafeteriaSwapsTheDoorAndWindowBytes) {
    auto edit = [](TmSetEnv &e) {
        e.dev_mode = 2;
        e.meal_second_ok = 1;
        e.meal_door_time = 7;
        e.meal_off[0] = 1;
        e.meal_off[3] = 1;
        e.meal_door_rule = 1;
        e.door_open_set = 2;
        e.door_open_time = 9;
        const uint8_t meals[4][4] = {{7, 0, 9, 0}, {11, 0, 13, 0}, {17, 0, 19, 0}, {21, 0, 22, 30}};
        memcpy(e.meal_win, meals, sizeof meals);
    };
    peers::Rig r;
    peers::writeSettings(r.board, edit);
    ASSERT_NO_FATAL_FAILURE(r.start());
    ASSERT_TRUE(r.gui.send(MQ_GUI_INIT));
    Msg m;
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_MENU_ENV, &m));
    auto env = envBytes(expectedEnv(edit));
    const Span cafe[] = {{175, 162, 2}, {187, 256, 16}, {206, 165, 5}};
    expectSpans(m.data, env, cafe, 3);

    // Back to access mode: the door bytes and work windows, no meal bytes.
    std::vector<uint8_t> dev(27, 0);
    dev[0] = 0x01;
    dev[6] = 1;    // door relay
    dev[8] = 1;    // access mode
    dev[12] = 1;   // clock kept (no time server)
    dev[13] = 9;   // door open time, as stored
    memcpy(dev.data() + 16, "1234", 4);
    ASSERT_TRUE(r.gui.send(MQ_GUI_SET_DEVICE, 1, 0, dev));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_MENU_ENV, &m, 2));
    const Span access[] = {{175, 131, 2}, {187, 143, 16}};
    expectSpans(m.data, env, access, 2);
    EXPECT_EQ(std::vector<uint8_t>(m.data.begin() + 206, m.data.begin() + 211), std::vector<uint8_t>(5, 0));
    EXPECT_EQ(m.data[152], 1);
}

namespace {

// A settings command, the settings byte each payload byte lands in (-1: not
// checked), and its control-log row.
struct SettingsCase {
    int cmd;
    std::vector<uint8_t> payload;   // for p1 1; p1 2 sends every byte + 1
    std::vector<int> envOffset;
    int action;
    std::string text, netText;
};

std::vector<SettingsCase> settingsCases() {
    std::vector<uint8_t> dev = {0x34, 0x12, 1, 2, 3, 4, 1, 5, 1, 1, 0, 0, 1, 6, 7, 8};
    for (char c : std::string("24680\0\0\0\0\0\0", 11))
        dev.push_back((uint8_t)c);
    std::vector<int> devOff = {196, 197, 96, 114, 104, 105, 106, 107, 108, 109, 110, 111, 112, 132, 116, 123};
    for (int i = 0; i < 10; i++)
        devOff.push_back(285 + i);
    devOff.push_back(-1);   // the password's last byte stays its terminator
    return {
        {MQ_GUI_SET_FACE, {2, 1, 1, 0, 1}, {62, 63, 64, 65, 66}, 3, "set Face", "set Face net"},
        {MQ_GUI_SET_LCD, {5, 1, 2, 1, 3, 2, 4}, {72, 73, 74, 75, 76, 79, 80}, 3, "set LCD", "set LCD net"},
        {MQ_GUI_SET_SOUND, {70, 2, 1}, {87, 88, 89}, 3, "set Sound", "set Sound net"},
        {MQ_GUI_SET_DEVICE, dev, devOff, 3, "set Device", "set Device net"},
        {MQ_GUI_SET_REGISTER, {1, 2, 3, 4, 5, 6, 7}, {117, 115, 118, 119, 120, 121, 122}, 15,
         "set Device Register", "set Device Register"},
        {MQ_GUI_SET_ATTENDANCE,
         {0, 1, 0, 1, 1, 0, 1, 0, 8, 0, 9, 0, 18, 0, 19, 0, 1, 1},
         {127, 128, 129, 130, 131, -1, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 161, 164}, 9,
         "set Attendance", "set Attendance"},
        {MQ_GUI_SET_ATTENDANCE_TIME,
         {6, 0, 10, 0, 17, 0, 6, 0, 8, 0, 12, 0, 12, 0, 13, 0, 1},
         {143, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159}, 9,
         "set Attendance time", "set Attendance time"},
    };
}

} // namespace

TEST(MenuSettings, EachCommandSavesResendsAndLogs) {
    for (const SettingsCase &c : settingsCases()) {
        SCOPED_TRACE(c.cmd);
        peers::Rig r;
        peers::writeSettings(r.board, nullptr);
        ASSERT_NO_FATAL_FAILURE(r.start());
        for (uint8_t p1 : {1, 2}) {
            SCOPED_TRACE((int)p1);
            std::vector<uint8_t> payload = c.payload;
            if (p1 == 2)
                for (auto &b : payload)
                    b = (uint8_t)(b + 1);
            size_t snaps = r.gui.count(MQ_MGUI_MENU_ENV);
            size_t replies = r.gui.count(c.cmd + 1000);
            ASSERT_TRUE(r.gui.send(c.cmd, p1, 0, payload));
            Msg reply;
            ASSERT_TRUE(r.gui.wait(c.cmd + 1000, &reply, replies + 1)) << r.main.output();
            EXPECT_EQ(reply.p1, p1 == 1 ? 0 : 1);
            EXPECT_TRUE(reply.data.empty());
            EXPECT_TRUE(r.gui.wait(MQ_MGUI_MENU_ENV, nullptr, snaps + 1));
            auto rec = logfix::settingsRecord(r.board);
            ASSERT_EQ(rec.size(), (size_t)SETENV_RECORD_SIZE);
            for (size_t i = 0; i < payload.size(); i++) {
                if (c.envOffset[i] >= 0) {
                    EXPECT_EQ(rec[(size_t)c.envOffset[i]], payload[i]) << "payload byte " << i;
                }
            }
            EXPECT_EQ(rec[248], 1);   // saved as configured
            EXPECT_EQ(lastCtrl(r.board), std::to_string(c.action) + "|" + (p1 == 1 ? c.text : c.netText));
        }
        EXPECT_TRUE(r.main.running());
    }
}

TEST(MenuSettings, WrongLengthOrNoApplyChangesNothing) {
    struct Bad {
        int cmd;
        uint8_t p1;
        size_t len;
    };
    const Bad cases[] = {
        {MQ_GUI_SET_FACE, 1, 4},      {MQ_GUI_SET_LCD, 1, 6},       {MQ_GUI_SET_LCD, 1, 8},
        {MQ_GUI_SET_SOUND, 0, 3},     {MQ_GUI_SET_SOUND, 1, 0},     {MQ_GUI_SET_DEVICE, 1, 26},
        {MQ_GUI_SET_REGISTER, 2, 8},  {MQ_GUI_SET_ATTENDANCE, 1, 17}, {MQ_GUI_SET_ATTENDANCE_TIME, 1, 16},
        {MQ_GUI_SET_ATTENDANCE_TIME, 0, 17},
    };
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    ASSERT_NO_FATAL_FAILURE(r.start());
    std::string before = tt::readFile(r.board.path("/mnt/data/db_setenv.dat"));
    for (const Bad &c : cases) {
        SCOPED_TRACE(c.cmd);
        size_t replies = r.gui.count(c.cmd + 1000);
        ASSERT_TRUE(r.gui.send(c.cmd, c.p1, 0, std::vector<uint8_t>(c.len, 9)));
        Msg reply;
        ASSERT_TRUE(r.gui.wait(c.cmd + 1000, &reply, replies + 1));
        EXPECT_EQ(reply.p1, 1);
    }
    EXPECT_EQ(tt::readFile(r.board.path("/mnt/data/db_setenv.dat")), before);
    EXPECT_EQ(r.gui.count(MQ_MGUI_MENU_ENV), 0u);
    EXPECT_TRUE(r.main.running());
}

TEST(MenuSettings, DeviceModeChangeEmptiesTheEventLog) {
    struct Case {
        uint8_t mode;
        size_t rowsLeft;
    };
    for (Case c : {Case{1, 3}, Case{0, 0}, Case{2, 0}}) {
        SCOPED_TRACE((int)c.mode);
        peers::Rig r;
        peers::writeSettings(r.board, nullptr);
        logfix::writeLog(r.board, {{"2026-03-10 08:00:00", "1001"}, {"2026-03-10 08:01:00", "1002"},
                                   {"2026-03-10 08:02:00", "1003"}});
        ASSERT_NO_FATAL_FAILURE(r.start());
        std::vector<uint8_t> dev(27, 0);
        dev[6] = 1;
        dev[8] = c.mode;
        dev[12] = 1;
        ASSERT_TRUE(r.gui.send(MQ_GUI_SET_DEVICE, 1, 0, dev));
        Msg m;
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_SET_DEVICE, &m));
        EXPECT_EQ(peers::rows(logfix::logMain(r.board), "SELECT count(*) FROM USER_LOG;"),
                  std::vector<std::string>{std::to_string(c.rowsLeft)});
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_MENU_ENV, &m));
        EXPECT_EQ(peers::i32(m.data, 212), (int32_t)c.rowsLeft);
        EXPECT_EQ(m.data[152], c.mode);
    }
}

TEST(MenuSettings, ClearLogsAndClearAll) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    logfix::writeLog(r.board, {{"2026-03-10 08:00:00", "1001"}, {"2026-03-10 08:01:00", "1002"}});
    peers::writeUsers(r.board, {{"1001", "04A1B2C3D4E", 0x08, "Kim"}});
    tt::writeFile(r.board.path("/mnt/data/Images/drop.txt"), "x");
    ASSERT_NO_FATAL_FAILURE(r.start());

    ASSERT_TRUE(r.gui.send(MQ_GUI_SET_CLEAR, 0));
    Msg m;
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_SET_CLEAR, &m));
    EXPECT_EQ(m.p1, 0);
    EXPECT_EQ(peers::rows(logfix::logMain(r.board), "SELECT count(*) FROM USER_LOG;"),
              std::vector<std::string>{"0"});
    EXPECT_FALSE(tt::fileExists(r.board.path("/mnt/data/Images/drop.txt")));
    EXPECT_EQ(lastCtrl(r.board), "5|reset : log clear");

    // Settings: back to the factory values, saved as not yet configured.
    size_t snaps = r.gui.count(MQ_MGUI_MENU_ENV);
    ASSERT_TRUE(r.gui.send(MQ_GUI_SET_CLEAR, 1));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_SET_CLEAR, &m, 2));
    EXPECT_EQ(m.p1, 1);
    EXPECT_GT(r.gui.count(MQ_MGUI_MENU_ENV), snaps);
    TmSetEnv factory;
    envdef_fill(&factory, envdef_deviceId());
    auto rec = logfix::settingsRecord(r.board);
    ASSERT_EQ(rec.size(), (size_t)SETENV_RECORD_SIZE);
    EXPECT_EQ(rec[248], 0);
    EXPECT_EQ(rec[108], factory.dev_mode);
    EXPECT_EQ(rec[87], factory.volume);
    EXPECT_EQ(lastCtrl(r.board), "5|reset : env clear");
    EXPECT_TRUE(r.cam->wait(MQ_MCAM_FACE_CAMERA_SET));

    // Everything: answered before the restart, users gone, the settings file
    // holds the factory values (with its backup) for the restart.
    auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(r.gui.send(MQ_GUI_SET_CLEAR, 2));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_SET_CLEAR, &m, 3, 4s));
    EXPECT_EQ(m.p1, 2);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 4s);
    rec = logfix::settingsRecord(r.board);
    ASSERT_EQ(rec.size(), (size_t)SETENV_RECORD_SIZE);
    EXPECT_EQ(rec[248], 0);
    EXPECT_EQ(rec[87], factory.volume);
    EXPECT_TRUE(tt::fileExists(r.board.path("/mnt/data/db_setenv.bak")));
    EXPECT_FALSE(tt::fileExists(r.board.path("/mnt/data/db_user1/DB_userT.bin")));
    EXPECT_EQ(lastCtrl(r.board), "5|reset : all clear ann reboot");
}

TEST(MenuSettings, CafeteriaAttendanceCommandsWriteTheMealSettings) {
    peers::Rig r;
    peers::writeSettings(r.board, [](TmSetEnv &e) { e.dev_mode = 2; });
    ASSERT_NO_FATAL_FAILURE(r.start());
    std::vector<uint8_t> att = {1, 0, 1, 0, 1, 5, 1, 0, 8, 0, 9, 0, 18, 0, 19, 0, 1, 1};
    ASSERT_TRUE(r.gui.send(MQ_GUI_SET_ATTENDANCE, 1, 0, att));
    Msg m;
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_SET_ATTENDANCE, &m));
    EXPECT_EQ(m.p1, 0);
    auto rec = logfix::settingsRecord(r.board);
    ASSERT_EQ(rec.size(), (size_t)SETENV_RECORD_SIZE);
    EXPECT_EQ(std::vector<uint8_t>(rec.begin() + 127, rec.begin() + 131), (std::vector<uint8_t>{1, 0, 1, 0}));
    EXPECT_EQ(std::vector<uint8_t>(rec.begin() + 165, rec.begin() + 169), (std::vector<uint8_t>{1, 0, 1, 0}));
    EXPECT_EQ(rec[162], 1);
    EXPECT_EQ(rec[163], 5);
    EXPECT_EQ(rec[169], 1);
    EXPECT_EQ(lastCtrl(r.board), "9|set cafeteria");
    ASSERT_TRUE(r.io->wait(MQ_MEVENT_EVENT_CONFIG));

    std::vector<uint8_t> times = {6, 30, 8, 30, 11, 30, 13, 30, 17, 30, 19, 30, 22, 0, 1, 0, 9};
    ASSERT_TRUE(r.gui.send(MQ_GUI_SET_ATTENDANCE_TIME, 2, 0, times));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_SET_ATTENDANCE_TIME, &m));
    EXPECT_EQ(m.p1, 1);
    rec = logfix::settingsRecord(r.board);
    EXPECT_EQ(std::vector<uint8_t>(rec.begin() + 256, rec.begin() + 272),
              std::vector<uint8_t>(times.begin(), times.begin() + 16));
    EXPECT_EQ(rec[159], 0);   // the Sunday rule belongs to attendance mode
    EXPECT_EQ(lastCtrl(r.board), "9|set cafeteria time");
    // The snapshot shows the meal windows and the meal flags.
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_MENU_ENV, &m, 2));
    EXPECT_EQ(std::vector<uint8_t>(m.data.begin() + 187, m.data.begin() + 203),
              std::vector<uint8_t>(times.begin(), times.begin() + 16));
    EXPECT_EQ(std::vector<uint8_t>(m.data.begin() + 206, m.data.begin() + 211),
              (std::vector<uint8_t>{1, 0, 1, 0, 1}));
}
