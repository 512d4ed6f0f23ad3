// Events of term_io and term_facecam through term_main: what reaches the user
// interface, and the configuration messages sent back to the daemons.
#include <gtest/gtest.h>

#include "linkpeers.h"
#include "term/facecmd.h"

using namespace std::chrono_literals;
using peers::Msg;


TEST(IoEvents, StartBeforeAndAfterTheHello) {
    peers::Rig r;
    peers::writeSettings(r.board, [](TmSetEnv &e) {
        e.status_led = 0;
        e.forced_open_off = 0;
        e.lock_off = 1;
        uint8_t f[4] = {7, 30, 8, 0}, l[4] = {22, 0, 6, 0};
        memcpy(e.forced_open_win, f, 4);
        memcpy(e.lock_win, l, 4);
        e.door_open_time = 5;
        e.door_event_opt = 3;
        e.devControllor = 0x1234;
        e.dev_opt_116 = 6;
        e.dev_opt_123 = 9;
    });
    ASSERT_NO_FATAL_FAILURE(r.start());
    // Before the user interface has said hello: only 2102 (0, 0).
    ASSERT_TRUE(r.io->send(MQ_DAEMON_STARTED));
    ASSERT_NO_FATAL_FAILURE(r.settle());
    std::vector<int> want = {MQ_MEVENT_DEVICE_CONTROL};
    EXPECT_EQ(r.io->cmds(), want);
    EXPECT_EQ(r.io->all()[0].p1, 0);
    EXPECT_EQ(r.io->all()[0].p2, 0);

    ASSERT_TRUE(r.gui.send(MQ_GUI_INIT));
    ASSERT_TRUE(r.io->wait(MQ_MEVENT_NFC_START));
    // The hello's last word to term_io; on a slow board it can come after a settle.
    ASSERT_TRUE(r.io->wait(MQ_MEVENT_LCD_POWER));
    ASSERT_NO_FATAL_FAILURE(r.settle());
    size_t before = r.io->all().size();
    ASSERT_TRUE(r.io->send(MQ_DAEMON_STARTED));
    ASSERT_NO_FATAL_FAILURE(r.settle());
    auto all = r.io->all();
    std::vector<int> got;
    for (size_t i = before; i < all.size(); i++)
        got.push_back(all[i].cmd);
    want = {MQ_MEVENT_DEVICE_CONTROL, MQ_MEVENT_NFC_START, MQ_MEVENT_DEVICE_CONTROL, MQ_MEVENT_LED_STATE,
            MQ_MEVENT_EVENT_CONFIG};
    ASSERT_EQ(got, want);
    EXPECT_EQ(all[before + 2].p1, 1);
    EXPECT_EQ(all[before + 3].p1, 128);   // colour option off, no error
    std::vector<uint8_t> cfg = {0, 1, 7, 30, 8, 0, 22, 0, 6, 0, 5, 1, 3, 0x34, 0, 1, 6, 9};
    EXPECT_EQ(all[before + 4].data, cfg);
}

TEST(IoEvents, ErrorReportsDriveTheStateLed) {
    peers::Rig r;
    peers::writeSettings(r.board, [](TmSetEnv &e) { e.status_led = 1; });
    ASSERT_NO_FATAL_FAILURE(r.start());
    sCommon *c = peers::common(r.shm);
    struct Step {
        int32_t sharedWord;
        uint8_t p1;
        std::vector<uint8_t> ledStates;   // 2103 p1 values seen so far
    } steps[] = {
        {0x10, 1, {64}},        // error reported
        {0x10, 0, {64}},        // "no error" while the shared word still shows one: unchanged
        {0, 0, {64, 32}},       // cleared: the colour option decides
    };
    for (const Step &s : steps) {
        sm_st32(&c->cur_imx6_err, s.sharedWord);
        size_t frames = r.gui.count(MQ_MGUI_MODE_ERROR);
        ASSERT_TRUE(r.io->send(MQ_MEVENT_DEVICE_ERROR, s.p1));
        Msg f;
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_MODE_ERROR, &f, frames + 1));
        EXPECT_EQ(f.data, peers::le32(s.sharedWord));
        ASSERT_NO_FATAL_FAILURE(r.settle());
        std::vector<uint8_t> leds;
        for (auto &m : r.io->of(MQ_MEVENT_LED_STATE))
            leds.push_back(m.p1);
        EXPECT_EQ(leds, s.ledStates);
    }
}

TEST(IoEvents, PresenceAndFactoryResultsReachTheUserInterface) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    ASSERT_NO_FATAL_FAILURE(r.start());
    struct Case { int event, gui; } cases[] = {
        {28, 4019}, {29, 4021}, {30, 4009}, {31, 4025}, {32, 4048}, {33, 4034}, {34, 4036},
        {2112, 4017}, {2113, 4038}, {2114, 4040}, {2115, 4042},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> payload = {(uint8_t)c.event, 0xAA, 0x55};
        ASSERT_TRUE(r.io->send(c.event, 3, 4, payload));
        Msg f;
        ASSERT_TRUE(r.gui.wait(c.gui, &f)) << c.event;
        EXPECT_EQ(f.p1, 3);
        EXPECT_EQ(f.p2, 4);
        EXPECT_EQ(f.data, payload);
    }
    ASSERT_TRUE(r.io->send(MQ_MEVENT_PRESENCE, 1));
    ASSERT_TRUE(r.io->send(MQ_MEVENT_PRESENCE, 0));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_DETECT, nullptr, 2));
    auto d = r.gui.of(MQ_MGUI_DETECT);
    EXPECT_EQ(d[0].p1, 1);
    EXPECT_EQ(d[1].p1, 0);
    // A code nobody handles changes nothing.
    ASSERT_TRUE(r.io->send(4999, 1, 1, {1}));
    ASSERT_NO_FATAL_FAILURE(r.settle());
    EXPECT_TRUE(r.main.running());
}

TEST(FaceEvents, StartSendsTheFaceConfigurationTwice) {
    peers::Rig r;
    peers::writeSettings(r.board, [](TmSetEnv &e) {
        e.thumb_mode = 1;
        e.face_level = 2;
        e.face_hide_photo = 1;
        e.face_config_opt = 4;
        e.face_opt_65 = 5;
        e.face_opt_66 = 6;
    });
    ASSERT_NO_FATAL_FAILURE(r.start());
    ASSERT_TRUE(r.cam->send(MQ_DAEMON_STARTED));
    ASSERT_TRUE(r.cam->wait(MQ_MCAM_FACE_CONFIG, nullptr, 2));
    std::vector<uint8_t> want = {1, 2, 1, 4, 5, 6};
    for (auto &m : r.cam->of(MQ_MCAM_FACE_CONFIG))
        EXPECT_EQ(m.data, want);
    ASSERT_NO_FATAL_FAILURE(r.settle());
    EXPECT_EQ(r.cam->count(MQ_MCAM_FACE_CONFIG), 2u);
}

TEST(FaceEvents, ResultsReachTheUserInterface) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    ASSERT_NO_FATAL_FAILURE(r.start());
    std::vector<uint8_t> box(136);
    for (size_t i = 0; i < box.size(); i++)
        box[i] = (uint8_t)i;

    // Enrolment steps, the face box, a face seen, the engine failing.
    for (uint8_t step = 1; step <= 4; step++)
        ASSERT_TRUE(r.cam->send(MQ_MCAM_ENROLL_PROGRESS, 0, step));
    ASSERT_TRUE(r.cam->send(MQ_MCAM_ENROLL_PROGRESS, 0, 6, box));
    ASSERT_TRUE(r.cam->send(MQ_MCAM_ENROLL_PROGRESS, 0, 10));
    ASSERT_TRUE(r.cam->send(MQ_MCAM_FACE_BOX, 2, 3, box));
    ASSERT_TRUE(r.cam->send(MQ_MCAM_FACE_BOX, 2, 3, {1, 2, 3}));   // short: not passed on
    ASSERT_TRUE(r.cam->send(MQ_MCAM_FACE_SEEN, 0, 1));
    ASSERT_TRUE(r.cam->send(MQ_MCAM_ENGINE_FAIL));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_NOTICE)) << r.main.output();
    ASSERT_NO_FATAL_FAILURE(r.settle());

    auto enroll = r.gui.of(MQ_MGUI_FACE_ENROLL);
    ASSERT_EQ(enroll.size(), 6u);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(enroll[i].p1, 0);
        EXPECT_EQ(enroll[i].p2, i + 1);
        EXPECT_TRUE(enroll[i].data.empty());
    }
    EXPECT_EQ(enroll[4].p1, 4);
    EXPECT_EQ(enroll[4].data, box);
    EXPECT_EQ(enroll[5].p1, 12);
    auto boxes = r.gui.of(MQ_MGUI_FACE_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].p1, 2);
    EXPECT_EQ(boxes[0].p2, 3);
    EXPECT_EQ(boxes[0].data, box);
    EXPECT_EQ(r.gui.of(MQ_MGUI_NOTICE)[0].p1, 38);
    std::vector<uint32_t> sounds = {208, 208, 208, 208, 4};
    EXPECT_EQ(r.io->sounds(), sounds);
    EXPECT_EQ(r.cam->count(MQ_MCAM_FACE_ENROLL_STEP), 1u);
}

TEST(FaceEvents, ThumbnailAndDeletionCarryTheUserId) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    ASSERT_NO_FATAL_FAILURE(r.start());
    peers::putRecognition(r.shm, "9001", "26/1200/3015.jpg");
    ASSERT_TRUE(r.cam->send(MQ_MCAM_THUMB_DONE));
    Msg t;
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_FACE_THUMB, &t));
    EXPECT_EQ(t.p1, 1);
    ASSERT_EQ(t.data.size(), 140u);
    EXPECT_EQ(peers::text(t.data, 26, 16), "9001");
    EXPECT_EQ(peers::text(t.data, 90, 32), "26/1200/3015.jpg");
    EXPECT_EQ(peers::i32(t.data, 0), 0);

    std::vector<uint8_t> uid = {'U', 'S', 'E', 'R', '0', '0', '0', '0', '0', '0', '1', 'X', 'Y'};
    ASSERT_TRUE(r.cam->send(MQ_MCAM_PERSON_DELETED, 0, 0, uid));
    Msg d;
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_DELETE, &d));
    EXPECT_EQ(d.p1, 2);
    EXPECT_EQ(peers::text(d.data, 26, 16), "USER0000001");   // 11 characters
}

TEST(IoEvents, ReportedStateGoesIntoTheDeviceSettings) {
    peers::Rig r;
    peers::writeSettings(r.board, [](TmSetEnv &e) { e.alarm_sound = 0; });
    ASSERT_NO_FATAL_FAILURE(r.start());
    ASSERT_TRUE(r.io->send(MQ_MEVENT_DEVICE_STATE, 5, 0));   // kept
    ASSERT_TRUE(r.io->send(MQ_MEVENT_DEVICE_STATE, 9, 1));   // an error tone, not kept
    ASSERT_NO_FATAL_FAILURE(r.settle());
    EXPECT_EQ(r.io->sounds(), std::vector<uint32_t>{203});
    // A changed alarm sound sends the device settings to term_io.
    ASSERT_TRUE(r.gui.send(MQ_GUI_SET_SOUND, 1, 0, {50, 1, 0}));
    Msg m;
    ASSERT_TRUE(r.io->wait(MQ_MEVENT_DEVICE_SET, &m)) << r.main.output();
    ASSERT_EQ(m.data.size(), 16u);
    EXPECT_EQ(m.data[9], 1);
    EXPECT_EQ(m.data[12], 5);
}

TEST(IoEvents, SavedSettingsAreSyncedOnceTheSpeakerIsIdle) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    ASSERT_NO_FATAL_FAILURE(r.start());
    // A saved settings change leaves a sync pending: term_io is asked until
    // it reports its speaker idle.
    ASSERT_TRUE(r.gui.send(MQ_GUI_SET_SOUND, 1, 0, {50, 0, 0}));
    ASSERT_TRUE(r.io->wait(MQ_MEVENT_SYNC_REQUEST, nullptr, 1, 5s)) << r.main.output();
    ASSERT_TRUE(r.io->send(MQ_MEVENT_AUDIO_BUSY, 1));
    ASSERT_NO_FATAL_FAILURE(r.settle());
    size_t n = r.io->count(MQ_MEVENT_SYNC_REQUEST);
    ASSERT_TRUE(r.io->wait(MQ_MEVENT_SYNC_REQUEST, nullptr, n + 1, 5s));   // still pending while busy

    ASSERT_TRUE(r.io->send(MQ_MEVENT_AUDIO_BUSY, 0));
    ASSERT_NO_FATAL_FAILURE(r.settle());
    n = r.io->count(MQ_MEVENT_SYNC_REQUEST);
    // Three ticks of the asking thread: at most one request that was on
    // its way when the reply came.
    std::this_thread::sleep_for(1500ms);
    EXPECT_LE(r.io->count(MQ_MEVENT_SYNC_REQUEST), n + 1);
    EXPECT_TRUE(r.main.running());
}

TEST(FaceEvents, EnrolmentDoneCarriesItsPhotoName) {
    for (std::string name : {"26/1226/0900.jpg", ""}) {
        SCOPED_TRACE(name);
        peers::Rig r;
        peers::writeSettings(r.board, nullptr);
        ASSERT_NO_FATAL_FAILURE(r.start());
        // What term_facecam leaves in the face block while it enrols.
        sm_st32(&peers::common(r.shm)->fCmd, (int32_t)FCMD_MODE_ENROLL);
        faceaBlock *f = peers::facea(r.shm);
        memset(f->imageName, 0, sizeof f->imageName);
        memcpy(f->imageName, name.data(), name.size());
        ASSERT_TRUE(r.cam->send(MQ_MCAM_ENROLL_PROGRESS, 0, 5));
        Msg m;
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_FACE_ENROLL, &m)) << r.main.output();
        EXPECT_EQ(m.p1, 3);
        EXPECT_EQ(m.p2, 100);
        std::vector<uint8_t> want(136, 0);
        std::copy(name.begin(), name.end(), want.begin() + 40);
        EXPECT_EQ(m.data, want);
        EXPECT_TRUE(r.io->sounds().empty());
    }
}
