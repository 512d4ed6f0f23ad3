// The card and face roads through term_main: events on the server queue in,
// door and sound commands to the fake term_io, face commands to the fake
// term_facecam, frames on the GUI link and rows in both event logs out.
#include <gtest/gtest.h>

#include <algorithm>

#include "linkpeers.h"

using namespace std::chrono_literals;
using peers::Msg;

namespace {

const std::vector<uint8_t> kUidA = {0x04, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5};   // card 04A1B2C3D4E
const std::string kCardA = "04A1B2C3D4E";

std::string logMain(const tt::Board &b) { return b.path("/mnt/data/db_log1/DB_userlog.bin"); }
std::string logBackup(const tt::Board &b) { return b.path("/mnt/data/db_log2/DB_userlog.bin"); }

std::vector<std::string> logRows(const tt::Board &b, const std::string &file) {
    return peers::rows(file, "SELECT UID, MATCHING_TYPE, AUTH FROM USER_LOG;");
}

// Index of the first message with cmd (and p-checks by pred) in the list.
long indexOf(const std::vector<Msg> &all, const std::function<bool(const Msg &)> &pred) {
    auto it = std::find_if(all.begin(), all.end(), pred);
    return it == all.end() ? -1 : (long)(it - all.begin());
}

bool isSound(const Msg &m, uint32_t n) { return m.cmd == MQ_MEVENT_SOUND_PLAY && m.u32() == n; }

} // namespace

TEST(CardRoad, RegisteredCardGrants) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    peers::writeUsers(r.board, {{"1001", kCardA, 0x08, "Kim"}});
    ASSERT_NO_FATAL_FAILURE(r.start());

    ASSERT_TRUE(r.card(peers::cardRecord(kUidA)));
    ASSERT_TRUE(r.io->waitIf([](const Msg &m) { return isSound(m, 2); })) << r.main.output();
    auto all = r.io->all();
    long beep = indexOf(all, [](const Msg &m) { return isSound(m, 201); });
    long led = indexOf(all, [](const Msg &m) { return m.cmd == MQ_MEVENT_DEVICE_CONTROL && m.p1 == 1 && m.p2 == 0; });
    long door = indexOf(all, [](const Msg &m) { return m.cmd == MQ_MEVENT_DOOR_OPEN && m.p1 == 1; });
    long grant = indexOf(all, [](const Msg &m) { return isSound(m, 2); });
    ASSERT_GE(beep, 0);
    EXPECT_LT(beep, led);
    EXPECT_LT(led, door);
    EXPECT_LT(door, grant);

    Msg f;
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_AUTH_RESULT, &f));
    EXPECT_EQ(f.p1, 0);
    EXPECT_EQ(f.p2, 1);
    ASSERT_EQ(f.data.size(), 140u);
    EXPECT_EQ(peers::i32(f.data, 0), 1);                 // kind: user
    EXPECT_EQ(peers::i32(f.data, 16), 0);                // TYPE 0 for a card grant
    EXPECT_EQ(peers::text(f.data, 26, 16), "1001");
    EXPECT_EQ(peers::text(f.data, 122, 16), "Kim");
    EXPECT_EQ(peers::text(f.data, 42, 16), "");          // CARD is not part of a grant
    EXPECT_TRUE(r.gui.markerOk_);

    std::vector<std::string> row = {"1001|1|1"};
    ASSERT_TRUE(tt::waitFor([&] { return logRows(r.board, logMain(r.board)) == row; }, 5s))
        << logRows(r.board, logMain(r.board))[0];
    // The backup log is written after the main one: wait for it too.
    tt::waitFor([&] { return logRows(r.board, logBackup(r.board)) == row; }, 5s);
    EXPECT_EQ(logRows(r.board, logBackup(r.board)), row);
    EXPECT_EQ(r.gui.count(MQ_MGUI_CARD_UNKNOWN), 0u);
}

TEST(CardRoad, UnknownAndFaceOnlyCardsAreDenied) {
    struct Case {
        const char *what;
        std::vector<uint8_t> uid;
        uint8_t siren;
        std::vector<uint32_t> sounds;
    } cases[] = {
        {"unknown card", {0x11, 0x22, 0x33, 0x44, 0x55, 0x66}, 0, {201, 3}},
        {"face-only user", kUidA, 0, {201, 3}},
        {"face and customer number", {0x04, 0xA1, 0xB2, 0xC3, 0xD4, 0xF0}, 0, {201, 3}},
        {"unknown card with siren", {0x11, 0x22, 0x33, 0x44, 0x55, 0x66}, 2, {201, 204, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        peers::Rig r;
        peers::writeSettings(r.board, [&](TmSetEnv &e) { e.siren = c.siren; });
        peers::writeUsers(r.board, {{"2001", kCardA, 0x01, "Face"}, {"2002", "04A1B2C3D4F", 0x31, "Cust"}});
        ASSERT_NO_FATAL_FAILURE(r.start());
        ASSERT_TRUE(r.card(peers::cardRecord(c.uid)));
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_CARD_UNKNOWN)) << r.main.output();
        ASSERT_NO_FATAL_FAILURE(r.settle());
        EXPECT_EQ(r.io->sounds(), c.sounds);
        EXPECT_EQ(r.io->count(MQ_MEVENT_DOOR_OPEN), 0u);
        EXPECT_EQ(r.gui.count(MQ_MGUI_AUTH_RESULT), 0u);
        EXPECT_TRUE(logRows(r.board, logMain(r.board)).empty());
    }
}

TEST(CardRoad, FaceAndCardUserNeedsTheFaceAtItsThreshold) {
    struct Case {
        int32_t score;
        bool grants;
    } cases[] = {{85, true}, {90, true}, {84, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.score);
        peers::Rig r;
        peers::writeSettings(r.board, nullptr);
        peers::writeUsers(r.board, {{"3001", kCardA, 0x29, "Both", 85, {}, 22, "3001.jpg"}});
        ASSERT_NO_FATAL_FAILURE(r.start());
        ASSERT_TRUE(r.card(peers::cardRecord(kUidA)));
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_FACE_CHECK)) << r.main.output();
        Msg check = r.gui.of(MQ_MGUI_FACE_CHECK)[0];
        EXPECT_EQ(check.p1, 0);
        EXPECT_EQ(check.p2, 1);
        ASSERT_TRUE(r.cam->wait(MQ_MCAM_FACE_RECOGNIZE_START));
        auto camCmds = r.cam->cmds();
        ASSERT_GE(camCmds.size(), 2u);
        EXPECT_EQ(camCmds[0], MQ_MCAM_FACE_RELESE);
        EXPECT_EQ(camCmds[1], MQ_MCAM_FACE_RECOGNIZE_START);
        Msg start = r.cam->of(MQ_MCAM_FACE_RECOGNIZE_START)[0];
        EXPECT_EQ(start.p1, 1);
        ASSERT_EQ(start.data.size(), 476u);
        EXPECT_EQ(peers::text(start.data, 4, 16), "3001");
        EXPECT_EQ(r.io->count(MQ_MEVENT_DOOR_OPEN), 0u);

        // term_facecam found the face: id and thumbnail in the face block.
        peers::putRecognition(r.shm, "3001", "26/0900/0000.jpg");
        ASSERT_TRUE(r.face(1, c.score));
        if (c.grants) {
            Msg f;
            ASSERT_TRUE(r.gui.wait(MQ_MGUI_AUTH_RESULT, &f)) << r.main.output();
            EXPECT_EQ(f.p2, 2);
            EXPECT_EQ(peers::text(f.data, 26, 16), "3001");
            EXPECT_EQ(peers::i32(f.data, 12), c.score);
            EXPECT_EQ(peers::i32(f.data, 16), 22);
            EXPECT_EQ(peers::text(f.data, 58, 32), "3001.jpg");
            EXPECT_EQ(peers::text(f.data, 90, 32), "26/0900/0000.jpg");
            ASSERT_TRUE(r.io->wait(MQ_MEVENT_DOOR_OPEN));
            std::vector<std::string> row = {"3001|4|1"};
            ASSERT_TRUE(tt::waitFor([&] { return logRows(r.board, logMain(r.board)) == row; }, 5s));
            tt::waitFor([&] { return logRows(r.board, logBackup(r.board)) == row; }, 5s);
            EXPECT_EQ(logRows(r.board, logBackup(r.board)), row);
            // term_facecam goes back to normal recognition.
            ASSERT_TRUE(r.cam->wait(MQ_MCAM_FACE_RECOGNIZE_START, nullptr, 2));
            Msg resume = r.cam->of(MQ_MCAM_FACE_RECOGNIZE_START)[1];
            EXPECT_EQ(resume.p1, 0);
            EXPECT_TRUE(resume.data.empty());
            EXPECT_EQ(r.cam->count(MQ_MCAM_FACE_RELESE), 2u);
        } else {
            // Below the threshold nothing is shown.
            ASSERT_NO_FATAL_FAILURE(r.settle());
            EXPECT_EQ(r.gui.count(MQ_MGUI_AUTH_RESULT), 0u);
            EXPECT_EQ(r.io->count(MQ_MEVENT_DOOR_OPEN), 0u);
            EXPECT_TRUE(logRows(r.board, logMain(r.board)).empty());
        }
    }
}

TEST(CardRoad, FaceCheckRunningOutOfTimeDenies) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    peers::writeUsers(r.board, {{"3002", kCardA, 0x29, "Both", 85}});
    ASSERT_NO_FATAL_FAILURE(r.start());
    ASSERT_TRUE(r.card(peers::cardRecord(kUidA)));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_FACE_CHECK));
    peers::common(r.shm)->recogMode = 1;   // the per-user check
    peers::putRecognition(r.shm, "3002", "");
    ASSERT_TRUE(r.face(2, 90));
    Msg f;
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_AUTH_FAIL, &f)) << r.main.output();
    EXPECT_EQ(f.p1, 2);
    EXPECT_EQ(r.gui.count(MQ_MGUI_AUTH_RESULT), 0u);
    EXPECT_EQ(r.io->count(MQ_MEVENT_DOOR_OPEN), 0u);
    EXPECT_TRUE(r.io->waitIf([](const Msg &m) { return isSound(m, 3); }));
    EXPECT_TRUE(logRows(r.board, logMain(r.board)).empty());
}

TEST(CardRoad, WeeklyWindowAndExpiryAtTheirEdges) {
    UserVx expiry{};
    expiry.timeRule = 1;
    uint8_t exp[5] = {30, 1, 1, 0, 0};   // 2030-01-01 00:00
    memcpy(expiry.expiry, exp, 5);
    UserVx monday{};
    monday.timeRule = 1;
    monday.dayWindows[0] = 1;   // Monday: 08:00-12:00
    uint8_t w[4] = {8, 0, 12, 0};
    memcpy(monday.windows[0][0], w, 4);
    memcpy(monday.expiry, exp, 5);
    monday.expiry[0] = 20;      // long expired: windows decide alone

    struct Case {
        const char *what;
        UserVx vx;
        int y, mo, d, h, mi;
        bool door;
    } cases[] = {
        {"expiry, minute before", expiry, 2029, 12, 31, 23, 59, true},
        {"expiry, the minute itself", expiry, 2030, 1, 1, 0, 0, true},
        {"expiry, minute after", expiry, 2030, 1, 1, 0, 1, false},
        {"window start", monday, 2026, 12, 28, 8, 0, true},     // a Monday
        {"window, minute before start", monday, 2026, 12, 28, 7, 59, false},
        {"window, minute before end", monday, 2026, 12, 28, 11, 59, true},
        {"window end", monday, 2026, 12, 28, 12, 0, false},
        {"tuesday", monday, 2026, 12, 29, 9, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        peers::Rig r;
        peers::writeSettings(r.board, nullptr);
        peers::writeUsers(r.board, {{"4001", kCardA, 0x08, "Rule", 80, c.vx}});
        peers::setClock(r.board, c.y, c.mo, c.d, c.h, c.mi, 10);
        ASSERT_NO_FATAL_FAILURE(r.start());
        ASSERT_TRUE(r.card(peers::cardRecord(kUidA)));
        // The result and the grant sound come either way.
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_AUTH_RESULT)) << r.main.output();
        ASSERT_TRUE(r.io->waitIf([](const Msg &m) { return isSound(m, 2); }));
        EXPECT_EQ(r.io->count(MQ_MEVENT_DOOR_OPEN), c.door ? 1u : 0u);
    }
}

TEST(CardRoad, SecondCardWithinTheHoldTimeDoesNothing) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    peers::writeUsers(r.board, {{"5001", kCardA, 0x08, "Hold"}});
    ASSERT_NO_FATAL_FAILURE(r.start());
    ASSERT_TRUE(r.card(peers::cardRecord(kUidA)));
    ASSERT_TRUE(r.io->waitIf([](const Msg &m) { return isSound(m, 2); }));
    size_t before = r.io->all().size();
    ASSERT_TRUE(r.card(peers::cardRecord(kUidA)));
    ASSERT_NO_FATAL_FAILURE(r.settle());
    EXPECT_EQ(r.io->all().size(), before);
    EXPECT_EQ(r.gui.count(MQ_MGUI_AUTH_RESULT), 1u);
    EXPECT_EQ(logRows(r.board, logMain(r.board)).size(), 1u);
}

TEST(CardRoad, BadEventsAreRefusedAndTheRoadStaysOpen) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    peers::writeUsers(r.board, {{"6001", kCardA, 0x08, "Fine"}});
    ASSERT_NO_FATAL_FAILURE(r.start());
    // A card record too short to hold a UID, a face score of two bytes, a
    // face result without an id in the face block, an unknown code.
    ASSERT_TRUE(r.card({0x01, 0x02, 0x03}));
    ASSERT_TRUE(tt::queueSend(MSGQ_KEY_SERVER, tt::makePacket(MSGQ_ID_AUTH, MQ_AUTH_FACE, 1, 1, {0x50, 0})));
    peers::putRecognition(r.shm, "", "");
    ASSERT_TRUE(r.face(1, 99));
    ASSERT_TRUE(tt::queueSend(MSGQ_KEY_SERVER, tt::makePacket(MSGQ_ID_AUTH, 1299, 0, 0, {1, 2, 3})));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_AUTH_FAIL)) << r.main.output();
    EXPECT_EQ(r.cam->count(MQ_MCAM_FACE_DELETE), 0u);   // nobody to delete

    // A record longer than the reader's is cut; the card is still read.
    ASSERT_TRUE(r.card(peers::cardRecord(kUidA, 400)));
    ASSERT_TRUE(r.io->wait(MQ_MEVENT_DOOR_OPEN)) << r.main.output();
    ASSERT_NO_FATAL_FAILURE(r.settle());
    EXPECT_EQ(r.io->count(MQ_MEVENT_SOUND_PLAY), 2u);   // beep and grant of the last card only
    EXPECT_TRUE(r.main.running());
}

TEST(FaceRoad, UnknownIdIsRemovedFromTheGallery) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    peers::writeUsers(r.board, {{"7001", "", 0x01, "Face"}});
    ASSERT_NO_FATAL_FAILURE(r.start());
    peers::putRecognition(r.shm, "GONE12345678901", "x.jpg");
    ASSERT_TRUE(r.face(1, 99));
    Msg del;
    ASSERT_TRUE(r.cam->wait(MQ_MCAM_FACE_DELETE, &del)) << r.main.output();
    ASSERT_EQ(del.data.size(), 476u);
    EXPECT_EQ(peers::text(del.data, 4, 16), "GONE1234567");   // 11 characters
    EXPECT_EQ(peers::text(del.data, 44, 16), "");              // nothing of another user
    EXPECT_EQ(r.gui.count(MQ_MGUI_AUTH_RESULT), 0u);
}

TEST(CardRoad, DeviceSettingsDecideTheDoor) {
    struct Case {
        const char *what;
        std::function<void(TmSetEnv &)> edit;
        bool door;
    } cases[] = {
        {"access mode, relay in use", nullptr, true},
        {"cafeteria mode", [](TmSetEnv &e) { e.dev_mode = 2; }, false},
        {"relay not in use", [](TmSetEnv &e) { e.devDoorOn = 0; }, false},
        {"work-in states only, state 0", [](TmSetEnv &e) { e.door_open_set = 1; }, false},
        {"unknown door rule", [](TmSetEnv &e) { e.door_open_set = 7; }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        peers::Rig r;
        peers::writeSettings(r.board, c.edit);
        peers::writeUsers(r.board, {{"9101", kCardA, 0x08, "Door"}});
        ASSERT_NO_FATAL_FAILURE(r.start());
        ASSERT_TRUE(r.card(peers::cardRecord(kUidA)));
        // The result is shown and the grant sound played either way.
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_AUTH_RESULT)) << r.main.output();
        ASSERT_TRUE(r.io->waitIf([](const Msg &m) { return isSound(m, 2); }));
        EXPECT_EQ(r.io->count(MQ_MEVENT_DOOR_OPEN), c.door ? 1u : 0u);
    }
}

TEST(FaceRoad, CustomerNumberStartsTheFaceCheckOfThatUser) {
    struct Case {
        const char *what;
        std::string typed;
        bool usable;
    } cases[] = {
        {"face and customer number user", "9201", true},
        {"card user", "9202", false},
        {"unknown id", "nobody", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        peers::Rig r;
        peers::writeSettings(r.board, nullptr);
        peers::writeUsers(r.board, {{"9201", "", 0x31, "Cust"}, {"9202", kCardA, 0x08, "Card"}});
        ASSERT_NO_FATAL_FAILURE(r.start());
        ASSERT_TRUE(r.gui.send(MQ_GUI_USER_INFO_FACE_ACK, 0, 0, std::vector<uint8_t>(c.typed.begin(), c.typed.end())));
        Msg f;
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_FACE_CHECK, &f, 1, 10s)) << r.main.output();
        if (c.usable) {
            EXPECT_EQ(f.p1, 0);
            EXPECT_EQ(f.p2, 1);
            ASSERT_TRUE(r.cam->wait(MQ_MCAM_FACE_RECOGNIZE_START));
            Msg start = r.cam->of(MQ_MCAM_FACE_RECOGNIZE_START)[0];
            EXPECT_EQ(start.p1, 1);
            ASSERT_EQ(start.data.size(), 476u);
            EXPECT_EQ(peers::text(start.data, 4, 16), "9201");
            EXPECT_EQ(r.cam->cmds()[0], MQ_MCAM_FACE_RELESE);
        } else {
            EXPECT_EQ(f.p1, 1);
            ASSERT_NO_FATAL_FAILURE(r.settle());
            EXPECT_EQ(r.cam->count(MQ_MCAM_FACE_RECOGNIZE_START), 0u);
            EXPECT_EQ(r.io->sounds(), std::vector<uint32_t>{201});   // the siren of choice 0
        }
    }
}

TEST(CardRoad, AttendanceWorkStateShapesTheGrant) {
    struct Case {
        const char *what;
        uint8_t fixedState, noLogState0;
        uint8_t state;
        std::vector<uint32_t> sounds;
        bool row, liveRow;
    } cases[] = {
        {"work in", 2, 0, 1, {201, 11, 2}, true, true},
        {"no work state", 1, 0, 0, {201, 2}, true, false},
        {"no work state, not logged", 1, 1, 0, {201, 2}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        peers::Rig r;
        peers::writeSettings(r.board, [&](TmSetEnv &e) {
            e.dev_mode = 0;
            e.att_fixed_state = c.fixedState;
            e.att_nolog_state0 = c.noLogState0;
        });
        peers::writeUsers(r.board, {{"1001", kCardA, 0x08, "Kim"}});
        ASSERT_NO_FATAL_FAILURE(r.start());
        // The hello sets the work state and shows it.
        ASSERT_TRUE(r.gui.send(MQ_GUI_INIT));
        ASSERT_TRUE(r.gui.waitIf([&](const Msg &m) { return m.cmd == MQ_MGUI_MODE && m.p1 == c.state; }))
            << r.main.output();
        ASSERT_NO_FATAL_FAILURE(r.settle());
        size_t before = r.io->all().size();

        ASSERT_TRUE(r.card(peers::cardRecord(kUidA)));
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_AUTH_RESULT)) << r.main.output();
        ASSERT_TRUE(r.io->waitIf([](const Msg &m) { return isSound(m, 2); }));
        ASSERT_NO_FATAL_FAILURE(r.settle());
        auto all = r.io->all();
        std::vector<uint32_t> sounds;
        long door = -1, first = -1;
        for (size_t i = before; i < all.size(); i++) {
            if (all[i].cmd == MQ_MEVENT_SOUND_PLAY)
                sounds.push_back(all[i].u32());
            if (all[i].cmd == MQ_MEVENT_DOOR_OPEN && door < 0)
                door = (long)i;
            if (isSound(all[i], c.sounds[1]) && first < 0)
                first = (long)i;
        }
        EXPECT_EQ(sounds, c.sounds);
        ASSERT_GE(door, 0);
        if (c.state == 1) {
            EXPECT_LT(first, door);   // the work-in prompt comes before the door
        }

        std::vector<std::string> want;
        if (c.row)
            want.push_back("1001|" + std::to_string(c.state) + "|0");
        auto got = [&] { return peers::rows(logMain(r.board), "SELECT UID, MODE, ATT FROM USER_LOG;"); };
        if (c.row) {
            ASSERT_TRUE(tt::waitFor([&] { return got() == want; }, 5s));
        }
        EXPECT_EQ(got(), want);
        auto backup = [&] { return peers::rows(logBackup(r.board), "SELECT UID, MODE, ATT FROM USER_LOG;"); };
        if (c.row)
            tt::waitFor([&] { return backup() == want; }, 5s);
        EXPECT_EQ(backup(), want);

        auto live = r.gui.of(MQ_MGUI_LOG_EVENT);
        ASSERT_EQ(live.size(), c.liveRow ? 1u : 0u);
        if (c.liveRow) {
            ASSERT_EQ(live[0].data.size(), 68u);
            EXPECT_EQ(live[0].data[4], 1);    // granted
            EXPECT_EQ(live[0].data[5], 1);    // card only
            EXPECT_EQ(live[0].data[16], 1);   // work in
            EXPECT_EQ(peers::text(live[0].data, 18, 16), "1001");
        }
    }
}

TEST(CardRoad, CardStringComesFromTheRecordBytesSevenToTwelve) {
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;   // from record byte 7 on
        std::string card;
    } cases[] = {
        {"seven-byte UID", {0x04, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0x80}, "04A1B2C3D4E"},
        {"four-byte UID and the bytes after it", {0x0A, 0x0B, 0x0C, 0x0D, 0x77, 0xF1}, "0A0B0C0D77F"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        peers::Rig r;
        peers::writeSettings(r.board, nullptr);
        peers::writeUsers(r.board, {{"1101", c.card, 0x08, "Card"}});
        ASSERT_NO_FATAL_FAILURE(r.start());
        ASSERT_TRUE(r.card(peers::cardRecord(c.bytes)));
        Msg f;
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_AUTH_RESULT, &f)) << r.main.output();
        EXPECT_EQ(peers::text(f.data, 26, 16), "1101");
        EXPECT_EQ(r.gui.count(MQ_MGUI_CARD_UNKNOWN), 0u);
    }
}
