// The command table of the GUI link seen from its peers: the hello, commands
// against their answer or the message they pass on to term_facecam and
// term_io, and short or unknown frames that change nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "guiuser_kit.h"
#include "term/tmtime.h"

using namespace std::chrono_literals;
using peers::Msg;

namespace {

void sync(peers::Rig &r) {
    size_t n = r.gui.count(MQ_MGUI_USER_COUNT);
    ASSERT_TRUE(r.gui.send(MQ_GUI_USER_COUNT));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_COUNT, nullptr, n + 1)) << r.main.output();
}

long indexOf(const std::vector<Msg> &all, int cmd) {
    auto it = std::find_if(all.begin(), all.end(), [&](const Msg &m) { return m.cmd == cmd; });
    return it == all.end() ? -1 : (long)(it - all.begin());
}

std::vector<std::string> ctrlRows(const tt::Board &b, const char *table = "T_CTRL_LOG") {
    return peers::rows(b.path("/mnt/data/db_log1/DB_ctrllog.bin"),
                       std::string("SELECT ACTION, ETC FROM ") + table + " ORDER BY NO;");
}

bool toolRan(const tt::Board &b, const std::string &tool) {
    for (const std::string &l : b.toolLog())
        if (l.rfind(tool + " ", 0) == 0 || l == tool)
            return true;
    return false;
}

} // namespace

TEST(Dispatch, HelloSetsOffTheStartInOrder) {
    struct Case {
        uint8_t timeSource;
        bool timeServerAsked;
    } cases[] = {{1, false}, {0, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.timeSource);
        peers::Rig r;
        peers::writeSettings(r.board, [&](TmSetEnv &e) { e.time_source = c.timeSource; });
        tt::writeFile(r.board.path("/proc/cmdline"), "console=ttymxc0 root=/dev/mmcblk0p2 serialno=KT2026ABCDEFGH\n");
        ASSERT_NO_FATAL_FAILURE(r.start());
        ASSERT_TRUE(r.gui.send(MQ_GUI_INIT));
        ASSERT_TRUE(r.io->waitIf([](const Msg &m) { return m.cmd == MQ_MEVENT_LCD_POWER && m.p1 == 1; }, 10s))
            << r.main.output();
        ASSERT_TRUE(r.gui.waitIf([](const Msg &m) { return m.cmd == MQ_MGUI_MODE && m.p1 == 0 && m.p2 == 0; }));

        auto rows = ctrlRows(r.board);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows[0].rfind("8|v1.010427a 19.05.03,", 0), 0u) << rows[0];

        auto io = r.io->all();
        long nfc = indexOf(io, MQ_MEVENT_NFC_START), dev = indexOf(io, MQ_MEVENT_DEVICE_SET),
             evt = indexOf(io, MQ_MEVENT_EVENT_CONFIG), lcd = indexOf(io, MQ_MEVENT_LCD_POWER);
        ASSERT_GE(nfc, 0);
        EXPECT_LT(nfc, dev);
        EXPECT_LT(dev, evt);
        EXPECT_LT(evt, lcd);
        EXPECT_TRUE(r.io->waitIf([](const Msg &m) { return m.cmd == MQ_MEVENT_SOUND_PLAY && m.u32() == 1; }));

        auto cam = r.cam->all();
        long stop = indexOf(cam, MQ_MCAM_FACE_STOP), cfg = indexOf(cam, MQ_MCAM_FACE_CONFIG);
        ASSERT_GE(stop, 0);
        EXPECT_LT(stop, cfg);
        EXPECT_GE(indexOf(cam, MQ_MCAM_FACE_OPTION), 0);
        EXPECT_GE(indexOf(cam, MQ_MCAM_FACE_CAMERA_SET), 0);

        auto gui = r.gui.all();
        long env = indexOf(gui, MQ_MGUI_MENU_ENV);
        ASSERT_GE(env, 0);
        EXPECT_EQ(gui.back().cmd, MQ_MGUI_MODE);
        EXPECT_EQ(toolRan(r.board, "rdate"), c.timeServerAsked);

        // The serial id from the command line, in the next snapshot.
        ASSERT_TRUE(r.gui.send(MQ_GUI_MENU_DEFAULT_REQ));
        Msg def;
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_MENU_DEFAULT, &def));
        EXPECT_EQ(def.p1, 0);
        ASSERT_EQ(def.data.size(), 380u);
        EXPECT_EQ(std::string((const char *)def.data.data() + 322, 11), "KT2026ABCDE");
    }
}

TEST(Dispatch, HelloOfANewDeviceOrOneWithoutAdministrator) {
    struct Case {
        uint8_t configured, adminState;
        int p1;
        bool counts;
    } cases[] = {{0, 2, 1, false}, {1, 1, 2, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.p1);
        peers::Rig r;
        peers::writeSettings(r.board, [&](TmSetEnv &e) {
            e.configured = c.configured;
            e.admin_state = c.adminState;
        });
        ASSERT_NO_FATAL_FAILURE(r.start());
        ASSERT_TRUE(r.gui.send(MQ_GUI_INIT));
        Msg def;
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_MENU_DEFAULT, &def, 1, 10s)) << r.main.output();
        EXPECT_EQ(def.p1, c.p1);
        EXPECT_EQ(def.data.size(), 380u);
        sync(r);
        EXPECT_EQ(r.gui.count(MQ_MGUI_USER_REQ_INFO) > 0, c.counts);
        auto rows = ctrlRows(r.board);
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const std::string &s) { return s.rfind("0|", 0) == 0; }));
    }
}

TEST(Dispatch, HelloRestoresTheSavedModeKeyChoice) {
    struct Case {
        uint8_t saved;
        int p2;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {7, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.saved);
        peers::Rig r;
        peers::writeSettings(r.board, [&](TmSetEnv &e) {
            e.configured = 1;
            e.admin_state = 2;
            e.dev_mode = 0;
            e.ui_work_mode = c.saved;
        });
        ASSERT_NO_FATAL_FAILURE(r.start());
        ASSERT_TRUE(r.gui.send(MQ_GUI_INIT));
        Msg mode;
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_MODE, &mode, 1, 10s)) << r.main.output();
        EXPECT_EQ(mode.p2, c.p2);
    }
}

TEST(Dispatch, CommandsPassedOnToTheDaemons) {
    struct Case {
        int cmd;
        uint8_t p1, p2;
        std::vector<uint8_t> payload;
        int toId;           // MSGQ_ID_IO or MSGQ_ID_FACECAM
        int fwdCmd;
        uint8_t fwdP1, fwdP2;
        std::vector<uint8_t> fwdData;
    } cases[] = {
        {MQ_GUI_FACE_STOP, 0, 0, {}, MSGQ_ID_FACECAM, MQ_MCAM_FACE_STOP, 0, 0, {}},
        {MQ_GUI_FACE_ENROLL_COMPLETE, 0, 0, {}, MSGQ_ID_FACECAM, MQ_MCAM_FACE_ENROLL_COMPLETE, 0, 0, {}},
        {MQ_GUI_FACE_RECOGNIZE_START, 0, 0, {}, MSGQ_ID_FACECAM, MQ_MCAM_FACE_RECOGNIZE_START, 0, 0, {}},
        {MQ_GUI_FACE_ENROLL_CANCEL, 3, 0, {}, MSGQ_ID_FACECAM, MQ_MCAM_FACE_ENROLL_CANCLE, 3, 0, {}},
        {MQ_GUI_FACE_ENROLL_PREVIEW, 0, 0, {}, MSGQ_ID_FACECAM, MQ_MCAM_FACE_FACE_ENROLL_PREVIEW, 0, 0, {}},
        {MQ_GUI_FACE_ENROLL_STEP, 5, 0, {}, MSGQ_ID_FACECAM, MQ_MCAM_FACE_ENROLL_STEP, 0, 5, {}},
        {MQ_GUI_FACE_UPDATE, 2, 0, {}, MSGQ_ID_FACECAM, MQ_MCAM_FACE_UPDATE, 0, 2, {}},
        {MQ_GUI_LCD_SLEEP, 1, 7, {}, MSGQ_ID_IO, MQ_MEVENT_LCD_POWER, 1, 7, {}},
        {MQ_GUI_SOUND_PLAYTTS, 0, 3, kit::text("hello"), MSGQ_ID_IO, MQ_MEVENT_TTS_CONTROL, 2, 3, kit::text("hello")},
        {MQ_GUI_SOUND_PLAY, 0, 0, {57, 0}, MSGQ_ID_IO, MQ_MEVENT_SOUND_PLAY, 0, 0, peers::le32(57)},
        {MQ_GUI_SOUND_TEST, 1, 2, {}, MSGQ_ID_IO, MQ_MEVENT_SOUND_PLAY, 0, 0, peers::le32(206)},
        {MQ_GUI_SOUND_TEST, 2, 3, {}, MSGQ_ID_IO, MQ_MEVENT_SOUND_PLAY, 0, 0, peers::le32(205)},
        {MQ_GUI_DOOR_OPEN, 0, 0, {}, MSGQ_ID_IO, MQ_MEVENT_DOOR_OPEN, 1, 0, {}},
        {MQ_GUI_FACTORY_MENU, 0, 0, {}, MSGQ_ID_IO, MQ_GUI_FACTORY_MENU, 0, 0, {}},
        {MQ_GUI_FACTORY_LCD_TOUCH, 1, 0, {}, MSGQ_ID_IO, MQ_GUI_FACTORY_LCD_TOUCH, 1, 0, {}},
        {MQ_GUI_FACTORY_DOOR_SENSOR, 0, 1, {9, 8}, MSGQ_ID_IO, MQ_GUI_FACTORY_DOOR_SENSOR, 0, 1, {9, 8}},
        {MQ_GUI_FACTORY_GPIO_INPUT, 3, 1, {}, MSGQ_ID_IO, MQ_GUI_FACTORY_GPIO_INPUT, 3, 1, {}},
        {MQ_GUI_FACTORY_CARD, 0, 0, {}, MSGQ_ID_IO, MQ_GUI_FACTORY_CARD, 0, 0, {}},
        {MQ_GUI_FACTORY_MEMORY_USB, 1, 0, {}, MSGQ_ID_IO, MQ_GUI_FACTORY_MEMORY_USB, 1, 0, {}},
        {MQ_GUI_FACTORY_MICOM_UPDATE, 0, 0, {}, MSGQ_ID_IO, MQ_GUI_FACTORY_MICOM_UPDATE, 0, 0, {}},
        {MQ_GUI_FACTORY_BLE, 0, 0, {}, MSGQ_ID_IO, MQ_GUI_FACTORY_BLE, 0, 0, {}},
        {MQ_GUI_BUTTON_SOUND, 0, 0, {}, MSGQ_ID_IO, MQ_GUI_BUTTON_SOUND, 0, 0, {}},
    };
    peers::Rig r;
    peers::writeSettings(r.board, [](TmSetEnv &e) {
        e.devDoorOn = 1;
        e.door_open_set = 0;
    });
    ASSERT_NO_FATAL_FAILURE(r.start());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cmd);
        peers::FakeDaemon &d = c.toId == MSGQ_ID_IO ? *r.io : *r.cam;
        size_t before = d.count(c.fwdCmd);
        ASSERT_TRUE(r.gui.send(c.cmd, c.p1, c.p2, c.payload));
        Msg m;
        ASSERT_TRUE(d.wait(c.fwdCmd, &m, before + 1)) << r.main.output();
        EXPECT_EQ(m.p1, c.fwdP1);
        EXPECT_EQ(m.p2, c.fwdP2);
        EXPECT_EQ(m.data, c.fwdData);
    }
    // The camera LED test of the factory menu stays in term_main.
    ASSERT_TRUE(r.gui.send(MQ_GUI_FACTORY_CAMERA, 0));
    sync(r);
    EXPECT_EQ(r.io->count(MQ_GUI_FACTORY_CAMERA), 0u);
}

TEST(Dispatch, CommandsAnsweredOnTheLink) {
    struct Case {
        int cmd;
        uint8_t p1, p2;
        int answer;
        uint8_t ansP1, ansP2;
        std::vector<uint8_t> ansData;
    } cases[] = {
        {MQ_GUI_NET_SW_TEST, 1, 0, MQ_MGUI_NET_SW_TEST, 1, 1, {}},
        {MQ_GUI_CAMERA_ONOFF, 1, 9, MQ_MGUI_CAMERA_ON, 9, 0, {}},
        {MQ_GUI_REQ_SETUP_FLAG, 0, 0, MQ_MGUI_SETUP_FLAG, 5, 0, {}},
        {MQ_GUI_USER_COUNT, 0, 0, MQ_MGUI_USER_COUNT, 1, 0, {2, 0}},
        {MQ_GUI_USB_INFO, 1, 0, MQ_MGUI_USB_INFO, 2, 0, {}},
        {MQ_GUI_USER_REQ_INFO, 0, 0, MQ_MGUI_USER_REQ_INFO, 0, 0,
         {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
          0, 0, 0, 0}},
    };
    peers::Rig r;
    peers::writeSettings(r.board, [](TmSetEnv &e) { e.answer_6004 = 5; });
    peers::writeUsers(r.board, {{"950100", "09A1B2C3D4E", 0x08}});
    ASSERT_NO_FATAL_FAILURE(r.start());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cmd);
        size_t before = r.gui.count(c.answer);
        ASSERT_TRUE(r.gui.send(c.cmd, c.p1, c.p2));
        Msg m;
        ASSERT_TRUE(r.gui.wait(c.answer, &m, before + 1, 8s)) << r.main.output();
        EXPECT_EQ(m.p1, c.ansP1);
        EXPECT_EQ(m.p2, c.ansP2);
        EXPECT_EQ(m.data, c.ansData);
    }
    // An unused p1 gets no answer.
    ASSERT_TRUE(r.gui.send(MQ_GUI_NET_SW_TEST, 0));
    sync(r);
    EXPECT_EQ(r.gui.count(MQ_MGUI_NET_SW_TEST), 1u);
}

TEST(Dispatch, SharedWordsAndSoundTestsWithoutASound) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    ASSERT_NO_FATAL_FAILURE(r.start());
    sCommon *c = peers::common(r.shm);
    struct Case {
        int cmd;
        uint8_t p1;
        int32_t *word;
        int32_t value;
    } cases[] = {
        {MQ_GUI_ENROLL_FACE_MODE, 1, &c->lightMode, 0x20},
        {MQ_GUI_ENROLL_FACE_MODE, 0, &c->lightMode, 0x29},
        {MQ_GUI_KEEP_ENROLL_PHOTOS, 1, &c->keepEnrolPhotos, 1},
        {MQ_GUI_KEEP_ENROLL_PHOTOS, 2, &c->keepEnrolPhotos, 0},
        {MQ_GUI_MENU_STATE, 1, &c->userMenuStatus, 1},
        {MQ_GUI_MENU_STATE, 0, &c->userMenuStatus, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.cmd * 10 + k.p1);
        ASSERT_TRUE(r.gui.send(k.cmd, k.p1));
        sync(r);
        EXPECT_EQ(sm_ld32(k.word), k.value);
    }
    // The audio is reset; no sound for a number outside 1..3.
    size_t sounds = r.io->count(MQ_MEVENT_SOUND_PLAY);
    ASSERT_TRUE(r.gui.send(MQ_GUI_SOUND_TEST, 1, 4));
    ASSERT_TRUE(r.io->wait(MQ_MEVENT_AUDIO_RESET)) << r.main.output();
    sync(r);
    EXPECT_EQ(r.io->count(MQ_MEVENT_SOUND_PLAY), sounds);
}

TEST(Dispatch, DoorStaysShutWhenTheSettingsRefuse) {
    peers::Rig r;
    peers::writeSettings(r.board, [](TmSetEnv &e) {
        e.devDoorOn = 1;
        e.door_open_set = 1;   // work-in only; no work state yet
    });
    ASSERT_NO_FATAL_FAILURE(r.start());
    size_t frames = r.gui.all().size();
    ASSERT_TRUE(r.gui.send(MQ_GUI_DOOR_OPEN));
    sync(r);
    EXPECT_EQ(r.io->count(MQ_MEVENT_DOOR_OPEN), 0u);
    EXPECT_EQ(r.gui.all().size(), frames + 1);   // only the answer of the round trip
}

// A door open with its time of request is carried out only while fresh and
// always answered with its number; one that waited past its age in the link
// never opens the door.
TEST(Dispatch, TimedDoorOpensAreAnsweredAndStaleOnesDropped) {
    struct Case {
        const char *what;
        int openSet;     // door_open_set: 1 refuses without a work state
        int64_t ageMs;
        uint8_t answer;
        size_t doors;
    } cases[] = {
        {"fresh", 0, 0, GUI_DOOR_OPENED, 1},
        {"older than its limit", 0, GUI_DOOR_MAX_AGE_MS + 1000, GUI_DOOR_TOO_LATE, 0},
        {"from the future", 0, -60000, GUI_DOOR_TOO_LATE, 0},
        {"refused by the settings", 1, 0, GUI_DOOR_REFUSED, 0},
    };
    for (const Case &c : cases) {
        peers::Rig r;
        peers::writeSettings(r.board, [&](TmSetEnv &e) {
            e.devDoorOn = 1;
            e.door_open_set = (uint8_t)c.openSet;
        });
        ASSERT_NO_FATAL_FAILURE(r.start());
        std::vector<uint8_t> req(GUI_DOOR_REQUEST_SIZE);
        uint64_t at = (uint64_t)(monotonicMs() - c.ageMs);
        for (int i = 0; i < 8; i++)
            req[i] = (uint8_t)(at >> (8 * i));
        req[8] = 0x34, req[9] = 0x12, req[10] = 0, req[11] = 0x80;
        ASSERT_TRUE(r.gui.send(MQ_GUI_DOOR_OPEN, 1, 0, req));
        peers::Msg m;
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_DOOR_OPEN_DONE, &m)) << c.what << r.main.output();
        EXPECT_EQ(m.p1, c.answer) << c.what;
        EXPECT_EQ(m.u32(), 0x80001234u) << c.what;
        sync(r);
        EXPECT_EQ(r.io->count(MQ_MEVENT_DOOR_OPEN), c.doors) << c.what;
    }
}

TEST(Dispatch, ClockAndLevelsFromTheLinkAreChecked) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    peers::setClock(r.board, 2026, 5, 10, 8, 0);
    ASSERT_NO_FATAL_FAILURE(r.start());
    std::string offset = tt::readFile(r.board.path("/etc/clock-offset"));
    // 30 February, month 13, hour 24, minute 60: refused, the clock stays.
    const std::vector<std::vector<uint8_t>> bad = {{26, 2, 30, 10, 0, 0}, {26, 13, 1, 10, 0, 0},
                                                   {26, 3, 1, 24, 0, 0}, {26, 3, 1, 10, 60, 0},
                                                   {26, 0, 1, 10, 0, 0}, {26, 4, 31, 10, 0, 0}};
    for (const auto &t : bad)
        ASSERT_TRUE(r.gui.send(MQ_GUI_SET_TIME, 1, 0, t));
    sync(r);
    EXPECT_TRUE(ctrlRows(r.board, "T_TIME_LOG").empty());
    EXPECT_EQ(tt::readFile(r.board.path("/etc/clock-offset")), offset);

    ASSERT_TRUE(r.gui.send(MQ_GUI_SET_TIME, 1, 0, {28, 2, 29, 10, 0, 0}));   // a leap day
    ASSERT_TRUE(tt::waitFor([&] { return !ctrlRows(r.board, "T_TIME_LOG").empty(); }, 5s)) << r.main.output();
    EXPECT_EQ(ctrlRows(r.board, "T_TIME_LOG"), (std::vector<std::string>{"100|set time : menu"}));
    EXPECT_NE(tt::readFile(r.board.path("/etc/clock-offset")), offset);

    // The brightness level is kept within 0..10.
    ASSERT_TRUE(r.gui.send(MQ_GUI_SET_LCD_BRIGHT, 1, 200));
    sync(r);
    EXPECT_EQ(tt::readFile(r.board.path("/sys/class/backlight/backlight/brightness")).substr(0, 2), "10");
}

TEST(Dispatch, ShortAndUnknownFramesChangeNothing) {
    struct Case {
        int cmd;
        uint8_t p1, p2;
        size_t len;     // one byte short of what the handler reads
        int answer;     // what a full payload would bring; none may come
    } cases[] = {
        {MQ_GUI_SOUND_PLAY, 0, 0, 1, 0},
        {MQ_GUI_USER_REGIST_SAVE, 0, 0, 69, MQ_MGUI_USER_REGIST_SAVE},
        {MQ_GUI_USER_REGIST_FACE_START, 0, 0, 21, MQ_MGUI_FACE_ENROLL},
        {MQ_GUI_NET_USER_REGIST, 0, 0, 485, MQ_MGUI_NET_USER_REGIST},
        {MQ_GUI_USER_CHANGE_SAVE, 0, 0, 37, MQ_MGUI_USER_CHANGE_SAVE},
        {MQ_GUI_SET_TIME, 1, 0, 5, 0},
        {MQ_GUI_NET_NEW_USER_OK, 0, 0, 7, 0},
        {MQ_GUI_NET_NEW_LOG_OK, 0, 0, 3, 0},
        {MQ_GUI_NET_GET_USER, 0, 0, 3, MQ_MGUI_NET_USER_DATA},
        {MQ_GUI_USER_DELETE, 0, 0, 0, 0},
        {1234, 0, 0, 0, 0},
        {9999, 1, 1, 12, 0},
    };
    peers::Rig r;
    peers::writeSettings(r.board, [](TmSetEnv &e) { e.devSWmanager = 1; });
    peers::writeUsers(r.board, {{"960100", "0AA1B2C3D4E", 0x08}});
    ASSERT_NO_FATAL_FAILURE(r.start());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cmd);
        std::vector<uint8_t> payload(c.len, '7');
        size_t frames = r.gui.all().size();
        size_t ioMsgs = r.io->all().size(), camMsgs = r.cam->all().size();
        ASSERT_TRUE(r.gui.send(c.cmd, c.p1, c.p2, payload));
        sync(r);
        if (c.cmd == MQ_GUI_USER_DELETE) {
            // Its own length check answers a payload that is not an id.
            EXPECT_EQ(r.gui.count(MQ_MGUI_USER_DELETE), 1u);
            continue;
        }
        EXPECT_EQ(r.gui.all().size(), frames + 1);
        EXPECT_EQ(r.io->all().size(), ioMsgs);
        EXPECT_EQ(r.cam->all().size(), camMsgs);
        if (c.answer) {
            EXPECT_EQ(r.gui.count(c.answer), 0u);
        }
    }
    EXPECT_FALSE(r.gui.closedByServer());
    EXPECT_TRUE(r.main.running());
    EXPECT_EQ(kit::users(r.board), (std::vector<std::string>{"960100|8|0AA1B2C3D4E|0"}));
    EXPECT_TRUE(ctrlRows(r.board, "T_TIME_LOG").empty());
}
