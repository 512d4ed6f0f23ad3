// Face results through term_main: the grant of a face user with the
// thumbnail handshake of the face block, the photo in the result record and
// the event-log row, and the reports of a face nobody is known by.
#include <gtest/gtest.h>

#include "linkpeers.h"

using namespace std::chrono_literals;
using peers::Msg;

namespace {

std::string logMain(const tt::Board &b) { return b.path("/mnt/data/db_log1/DB_userlog.bin"); }
std::string logBackup(const tt::Board &b) { return b.path("/mnt/data/db_log2/DB_userlog.bin"); }

std::vector<std::string> logRows(const std::string &file) {
    return peers::rows(file, "SELECT UID, MATCHING_TYPE, AUTH, THUMB, STATUS & 2 FROM USER_LOG;");
}

int32_t shmWord(const int32_t *w) { return __atomic_load_n(w, __ATOMIC_SEQ_CST); }
void setShmWord(int32_t *w, int32_t v) { __atomic_store_n(w, v, __ATOMIC_SEQ_CST); }

} // namespace

TEST(FaceDecision, FaceUserGrantWaitsForTheThumbnail) {
    const std::string thumb = "26/1226/0800.jpg";
    struct Case {
        const char *what;
        uint8_t thumbMode, hidePhoto;
        bool photoShown, photoKept;
    } cases[] = {
        {"granted photos kept", 0, 0, true, true},
        {"photo path hidden", 0, 1, false, true},
        {"refused photos only", 1, 0, true, false},
        {"never kept", 3, 0, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        peers::Rig r;
        peers::writeSettings(r.board, [&](TmSetEnv &e) {
            e.thumb_mode = c.thumbMode;
            e.face_hide_photo = c.hidePhoto;
        });
        peers::writeUsers(r.board, {{"7101", "", 0x01, "Lee", 80, {}, 22, "7101.jpg"}});
        ASSERT_NO_FATAL_FAILURE(r.start());
        faceaBlock *fb = peers::facea(r.shm);
        setShmWord(&fb->failFaceCount, 5);
        peers::putRecognition(r.shm, "7101", thumb);
        ASSERT_TRUE(r.face(1, 80));

        // term_main asks for the thumbnail and waits while it is written.
        ASSERT_TRUE(tt::waitFor([&] { return shmWord(&fb->thumbRequest) == 1 && shmWord(&fb->thumbBusy) == 1; }, 5s))
            << r.main.output();
        EXPECT_EQ(shmWord(&fb->failFaceCount), 0);
        ASSERT_TRUE(r.io->wait(MQ_MEVENT_DOOR_OPEN));
        std::this_thread::sleep_for(300ms);   // the thumbnail takes a while
        EXPECT_EQ(r.gui.count(MQ_MGUI_AUTH_RESULT), 0u);
        setShmWord(&fb->thumbRequest, 0);
        setShmWord(&fb->thumbBusy, 0);

        Msg f;
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_AUTH_RESULT, &f, 1, 2s)) << r.main.output();
        EXPECT_EQ(f.p1, 0);
        EXPECT_EQ(f.p2, 2);
        ASSERT_EQ(f.data.size(), 140u);
        EXPECT_EQ(peers::i32(f.data, 0), 1);
        EXPECT_EQ(peers::i32(f.data, 12), 80);
        EXPECT_EQ(peers::i32(f.data, 16), 22);
        EXPECT_EQ(peers::text(f.data, 26, 16), "7101");
        EXPECT_EQ(peers::text(f.data, 58, 32), "7101.jpg");
        EXPECT_EQ(peers::text(f.data, 90, 32), c.photoShown ? thumb : "");
        EXPECT_EQ(peers::text(f.data, 122, 16), "Lee");
        ASSERT_TRUE(r.io->waitIf([](const Msg &m) { return m.cmd == MQ_MEVENT_SOUND_PLAY && m.u32() == 2; }));

        std::vector<std::string> row = {"7101|2|1|" + (c.photoKept ? thumb + "|2" : std::string("|0"))};
        ASSERT_TRUE(tt::waitFor([&] { return logRows(logMain(r.board)) == row; }, 5s))
            << (logRows(logMain(r.board)).empty() ? "no row" : logRows(logMain(r.board))[0]);
        EXPECT_EQ(logRows(logBackup(r.board)), row);
    }
}

TEST(FaceDecision, GrantGoesOnWhenTheThumbnailNeverComes) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    peers::writeUsers(r.board, {{"7102", "", 0x01, "Park", 80}});
    ASSERT_NO_FATAL_FAILURE(r.start());
    peers::putRecognition(r.shm, "7102", "t.jpg");
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(r.face(1, 95));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_AUTH_RESULT, nullptr, 1, 10s)) << r.main.output();
    auto waited = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(waited, 2500ms);   // about 301 polls of 10 ms
    EXPECT_TRUE(r.main.running());
}

TEST(FaceDecision, FacesWithoutAnIdAreReportedWithoutAnyoneElsesData) {
    const std::vector<uint8_t> uid = {0x04, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5};
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    peers::writeUsers(r.board, {{"7201", "04A1B2C3D4E", 0x08, "Earlier"}});
    ASSERT_NO_FATAL_FAILURE(r.start());
    // A card grant fills the result record first.
    ASSERT_TRUE(r.card(peers::cardRecord(uid)));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_AUTH_RESULT)) << r.main.output();

    // A stranger's face once the result display has ended (faces are held
    // while it shows).
    peers::putRecognition(r.shm, "", "26/1226/0900.jpg");
    Msg f;
    ASSERT_TRUE(tt::waitFor([&] {
        if (r.gui.count(MQ_MGUI_FACE_UNKNOWN) == 0 && !r.face(3, 41))
            return false;
        return r.gui.wait(MQ_MGUI_FACE_UNKNOWN, &f, 1, 500ms);
    }, 15s)) << r.main.output();
    EXPECT_EQ(f.p1, 0);
    EXPECT_EQ(f.p2, 0);
    ASSERT_EQ(f.data.size(), 140u);
    std::vector<uint8_t> want(140, 0);
    std::vector<uint8_t> score = peers::le32(41);
    std::copy(score.begin(), score.end(), want.begin() + 12);
    std::string photo = "26/1226/0900.jpg";
    std::copy(photo.begin(), photo.end(), want.begin() + 90);
    EXPECT_EQ(f.data, want);

    // No match in time and no id: a plain failure, nothing to look up.
    ASSERT_TRUE(r.face(2, 10));
    Msg fail;
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_AUTH_FAIL, &fail)) << r.main.output();
    EXPECT_EQ(fail.p1, 0);
    EXPECT_TRUE(fail.data.empty());
    ASSERT_NO_FATAL_FAILURE(r.settle());
    EXPECT_EQ(r.cam->count(MQ_MCAM_FACE_DELETE), 0u);
    EXPECT_EQ(r.gui.count(MQ_MGUI_AUTH_RESULT), 1u);
}
