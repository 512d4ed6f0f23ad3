// Users enrolled, found, changed and deleted from the screens: frames on the
// GUI link in, answers, face commands to the fake term_facecam and rows of the
// user database out.
#include <gtest/gtest.h>

#include <filesystem>

#include "guiuser_kit.h"

using namespace std::chrono_literals;
using peers::Msg;

namespace {

const std::vector<uint8_t> kUidA = {0x04, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5};
const std::string kCardA = "04A1B2C3D4E";

std::vector<std::string> ctrlRows(const tt::Board &b) {
    return peers::rows(b.path("/mnt/data/db_log1/DB_ctrllog.bin"), "SELECT ACTION, ETC FROM T_CTRL_LOG ORDER BY NO;");
}

bool hasRow(const std::vector<std::string> &rows, const std::string &row) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

// A round trip on the link: everything sent before it has been handled.
void sync(peers::Rig &r) {
    size_t n = r.gui.count(MQ_MGUI_USER_COUNT);
    ASSERT_TRUE(r.gui.send(MQ_GUI_USER_COUNT));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_COUNT, nullptr, n + 1)) << r.main.output();
}

} // namespace

TEST(Registration, CardUserEnrolledWithTheCardReadInTheMenu) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    ASSERT_NO_FATAL_FAILURE(r.start());

    ASSERT_TRUE(r.gui.send(MQ_GUI_USER_REGIST_ENTER));
    sync(r);
    ASSERT_TRUE(r.card(peers::cardRecord(kUidA)));
    Msg card;
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_CARD_REGIST, &card)) << r.main.output();
    EXPECT_EQ(card.p1, 0);
    ASSERT_EQ(card.data.size(), 16u);
    EXPECT_EQ(peers::text(card.data, 0, 16), kCardA);

    ASSERT_TRUE(r.gui.send(MQ_GUI_USER_UID_CHECK, 0, 0, kit::text("100200")));
    Msg check;
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_UID_CHECK, &check));
    EXPECT_EQ(check.p1, 0);

    ASSERT_TRUE(r.gui.send(MQ_GUI_USER_REGIST_SAVE, 0, 0, kit::GuiUser{0, 0, "100200"}.bytes()));
    Msg saved, counts;
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_REGIST_SAVE, &saved)) << r.main.output();
    EXPECT_EQ(saved.p1, 0);
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_REQ_INFO, &counts));
    ASSERT_EQ(counts.data.size(), 40u);
    // user_total, admin_total, newuser_total, type23, face, card, ..., 0
    EXPECT_EQ(kit::counts(counts), (std::vector<int32_t>{1, 0, 1, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(kit::users(r.board), (std::vector<std::string>{"100200|8|" + kCardA + "|1"}));
    EXPECT_TRUE(hasRow(ctrlRows(r.board), "11|add user"));

    ASSERT_TRUE(r.gui.send(MQ_GUI_USER_UID_CHECK, 0, 0, kit::text("100200")));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_UID_CHECK, &check, 2));
    EXPECT_EQ(check.p1, 1);
    EXPECT_EQ(check.p2, 0);
}

TEST(Registration, FaceUserTakesTheThresholdOfTheFaceLevel) {
    struct Case {
        uint8_t level;
        const char *threshold;
    } cases[] = {{0, "56"}, {2, "58"}};   // 86 and 88 in hex
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        peers::Rig r;
        peers::writeSettings(r.board, [&](TmSetEnv &e) { e.face_level = c.level; });
        ASSERT_NO_FATAL_FAILURE(r.start());
        kit::GuiUser u{0, 1, "200100", "", "200100.jpg"};
        ASSERT_TRUE(r.gui.send(MQ_GUI_USER_REGIST_FACE_START, 0, 0, u.bytes()));
        Msg start;
        ASSERT_TRUE(r.cam->wait(MQ_MCAM_FACE_ENROLL_START, &start)) << r.main.output();
        ASSERT_EQ(start.data.size(), 476u);
        EXPECT_EQ(peers::text(start.data, 4, 16), "200100");
        EXPECT_EQ(start.data[23], 0x01);
        EXPECT_EQ(start.data[22], 22);

        ASSERT_TRUE(r.gui.send(MQ_GUI_USER_REGIST_SAVE, 0, 0, u.bytes()));
        Msg saved;
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_REGIST_SAVE, &saved)) << r.main.output();
        EXPECT_EQ(saved.p1, 0);
        EXPECT_EQ(peers::rows(kit::userDb(r.board),
                              "SELECT UID, FLAG_USER, CARD, CARD_TYPE, IMAGE, hex(substr(VX, 296, 1)) FROM USER_T;"),
                  (std::vector<std::string>{std::string("200100|1|200100|52|200100.jpg|") + c.threshold}));
    }
}

TEST(Registration, ChangeMovesTheIdAndKeepsTheFaceFiles) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    peers::writeUsers(r.board, {{"300100", "", 0x01, "Face"}});
    std::filesystem::create_directories(r.board.path("/mnt/data/user/300/200"));
    ASSERT_TRUE(tt::writeFile(r.board.path("/mnt/data/user/300/200/udi0.jpg"), "moved"));
    ASSERT_NO_FATAL_FAILURE(r.start());

    kit::GuiUser change{0, 1, "300200", "300100"};
    change.access = 1;
    ASSERT_TRUE(r.gui.send(MQ_GUI_USER_CHANGE_SAVE, 0, 0, change.bytes()));
    Msg done;
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_CHANGE_SAVE, &done)) << r.main.output();
    EXPECT_EQ(done.p1, 0);
    Msg update;
    ASSERT_TRUE(r.cam->wait(MQ_MCAM_FACE_UPDATE, &update));
    ASSERT_EQ(update.data.size(), 476u);
    EXPECT_EQ(peers::text(update.data, 4, 16), "300200");
    EXPECT_EQ(update.data[23], 0x01);
    EXPECT_EQ(peers::text(update.data, 26, 16), "300100");
    EXPECT_EQ(r.cam->count(MQ_MCAM_FACE_DELETE), 0u);
    EXPECT_EQ(peers::rows(kit::userDb(r.board), "SELECT UID, CARD, TYPE, MARK FROM USER_T WHERE MARK < 160;"),
              (std::vector<std::string>{"300200|300200|23|1"}));
    EXPECT_EQ(tt::readFile(r.board.path("/mnt/data/user/300/200/udi0.jpg")), "moved");
    EXPECT_TRUE(hasRow(ctrlRows(r.board), "12|change user"));

    // The previous id is gone now.
    ASSERT_TRUE(r.gui.send(MQ_GUI_USER_CHANGE_SAVE, 0, 0, change.bytes()));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_CHANGE_SAVE, &done, 2));
    EXPECT_EQ(done.p1, 1);
}

TEST(Registration, DeleteAnswersAndCounts) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    peers::writeUsers(r.board, {{"500100", "05A1B2C3D4E", 0x08}, {"500200", "05A1B2C3D4F", 0x08}});
    ASSERT_NO_FATAL_FAILURE(r.start());

    ASSERT_TRUE(r.gui.send(MQ_GUI_USER_DELETE, 0, 0, kit::uid16("500100")));
    Msg del, counts;
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_DELETE, &del)) << r.main.output();
    EXPECT_EQ(del.p1, 0);
    EXPECT_EQ(del.p2, 0);
    EXPECT_EQ(del.data, kit::uid16("500100"));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_REQ_INFO, &counts));
    EXPECT_EQ(kit::counts(counts)[0], 1);
    EXPECT_EQ(kit::users(r.board), (std::vector<std::string>{"500200|8|05A1B2C3D4F|0"}));

    ASSERT_TRUE(r.gui.send(MQ_GUI_USER_DELETE, 0, 0, kit::uid16("nobody")));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_DELETE, &del, 2));
    EXPECT_EQ(del.p2, 1);
    EXPECT_TRUE(del.data.empty());
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_REQ_INFO, &counts, 2));

    // A payload that is not a 16-byte id: refused, no counters.
    ASSERT_TRUE(r.gui.send(MQ_GUI_USER_DELETE, 0, 0, kit::text("500200")));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_DELETE, &del, 3));
    EXPECT_EQ(del.p2, 1);
    sync(r);
    EXPECT_EQ(r.gui.count(MQ_MGUI_USER_REQ_INFO), 2u);
    EXPECT_EQ(kit::users(r.board).size(), 1u);
}

TEST(Registration, CardOfAnotherUserMovesToTheNewUser) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    peers::writeUsers(r.board, {{"600100", kCardA, 0x08}});
    ASSERT_NO_FATAL_FAILURE(r.start());

    ASSERT_TRUE(r.gui.send(MQ_GUI_USER_REGIST_ENTER));
    sync(r);
    ASSERT_TRUE(r.card(peers::cardRecord(kUidA)));
    Msg card;
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_CARD_REGIST, &card)) << r.main.output();
    EXPECT_EQ(card.p1, 1);
    ASSERT_TRUE(r.gui.send(MQ_GUI_USER_REGIST_SAVE, 0, 0, kit::GuiUser{0, 0, "600200"}.bytes()));
    Msg saved;
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_REGIST_SAVE, &saved)) << r.main.output();
    EXPECT_EQ(saved.p1, 0);
    EXPECT_EQ(kit::users(r.board), (std::vector<std::string>{"600200|8|" + kCardA + "|1"}));

    // The next enrolment without a card read neither deletes nor shares a card.
    ASSERT_TRUE(r.gui.send(MQ_GUI_USER_REGIST_SAVE, 0, 0, kit::GuiUser{0, 0, "600300"}.bytes()));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_REGIST_SAVE, &saved, 2)) << r.main.output();
    EXPECT_EQ(saved.p1, 0);
    EXPECT_EQ(kit::users(r.board), (std::vector<std::string>{"600200|8|" + kCardA + "|1", "600300|8||1"}));
}

TEST(Registration, TheTenThousandthUserIsTheLast) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    std::vector<peers::UserRow> many;
    for (int i = 0; i < 10000; i++)
        many.push_back({std::to_string(1000000 + i), "", 0x01});
    peers::writeUsers(r.board, many);
    ASSERT_NO_FATAL_FAILURE(r.start());

    ASSERT_TRUE(r.gui.send(MQ_GUI_USER_REGIST_FACE_START, 0, 0, kit::GuiUser{0, 1, "900100"}.bytes()));
    ASSERT_TRUE(r.gui.send(MQ_GUI_USER_REGIST_SAVE, 0, 0, kit::GuiUser{0, 0, "900100"}.bytes()));
    Msg saved;
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_REGIST_SAVE, &saved, 1, 20s)) << r.main.output();
    EXPECT_EQ(saved.p1, 2);
    sync(r);
    Msg free;
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_COUNT, &free));
    ASSERT_EQ(free.data.size(), 2u);
    EXPECT_EQ(free.data[0] | free.data[1] << 8, 0xFFFF);   // no automatic id left
    EXPECT_EQ(r.gui.count(MQ_MGUI_FACE_ENROLL), 0u);
    EXPECT_EQ(r.cam->count(MQ_MCAM_FACE_ENROLL_START), 0u);
    EXPECT_EQ(peers::rows(kit::userDb(r.board), "SELECT count(*) FROM USER_T;"), (std::vector<std::string>{"10000"}));
}

TEST(Registration, IdsThatCannotNameAFolderAreRefused) {
    const char *ids[] = {"", "12/3456", "..", "1234\n5"};
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    peers::writeUsers(r.board, {{"400100", "", 0x01}});
    ASSERT_NO_FATAL_FAILURE(r.start());
    size_t n = 0;
    for (const char *id : ids) {
        SCOPED_TRACE(id);
        Msg m;
        ASSERT_TRUE(r.gui.send(MQ_GUI_USER_REGIST_SAVE, 0, 0, kit::GuiUser{0, 1, id}.bytes()));
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_REGIST_SAVE, &m, ++n)) << r.main.output();
        EXPECT_EQ(m.p1, 1);
        ASSERT_TRUE(r.gui.send(MQ_GUI_USER_CHANGE_SAVE, 0, 0, kit::GuiUser{0, 1, id, "400100"}.bytes()));
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_CHANGE_SAVE, &m, n));
        EXPECT_EQ(m.p1, 1);
    }
    EXPECT_EQ(kit::users(r.board), (std::vector<std::string>{"400100|1||0"}));
    EXPECT_EQ(r.cam->count(MQ_MCAM_FACE_UPDATE), 0u);
}

TEST(Registration, IdCheckTakesSixToElevenCharacters) {
    struct Case {
        std::string id;
        int p1;
    } cases[] = {{"", 2}, {"12345", 2}, {"123456789012", 2}, {"123456", 0}, {"12345678901", 0}};
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    ASSERT_NO_FATAL_FAILURE(r.start());
    size_t n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(r.gui.send(MQ_GUI_USER_UID_CHECK, 0, 0, kit::text(c.id)));
        Msg m;
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_UID_CHECK, &m, ++n));
        EXPECT_EQ(m.p1, c.p1);
    }
}

TEST(Registration, SearchesAndTheAdministratorList) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    peers::writeUsers(r.board, {{"700100", "", 0x81, "Admin"}, {"700200", kCardA, 0x08, "Card", 80, {}, 23}});
    ASSERT_NO_FATAL_FAILURE(r.start());

    Msg m;
    ASSERT_TRUE(r.gui.send(MQ_GUI_USER_INFO, 2, 0, kit::text("700100")));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_INFO, &m, 1));
    EXPECT_EQ(m.p1, 2);
    EXPECT_EQ(m.p2, 0);
    ASSERT_EQ(m.data.size(), 486u);
    EXPECT_EQ(m.data[0], 1);   // administrator
    EXPECT_EQ(m.data[1], 1);   // face
    EXPECT_EQ(peers::text(m.data, 6, 16), "700100");
    EXPECT_EQ(peers::text(m.data, 22, 16), "700100");

    ASSERT_TRUE(r.gui.send(MQ_GUI_USER_INFO, 3, 0, kit::text("nobody")));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_INFO, &m, 2));
    EXPECT_EQ(m.p1, 3);
    EXPECT_EQ(m.p2, 1);
    EXPECT_TRUE(m.data.empty());

    // Kind 1 waits for a card.
    ASSERT_TRUE(r.gui.send(MQ_GUI_USER_INFO, 1, 0));
    sync(r);
    ASSERT_TRUE(r.card(peers::cardRecord(kUidA)));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_INFO, &m, 3)) << r.main.output();
    EXPECT_EQ(m.p1, 1);
    EXPECT_EQ(m.p2, 0);
    ASSERT_EQ(m.data.size(), 486u);
    EXPECT_EQ(m.data[1], 0);   // card
    EXPECT_EQ(m.data[2], 1);   // TYPE 23
    EXPECT_EQ(peers::text(m.data, 6, 16), "700200");

    // 1930 is the same search answered as 2930; a p2 above 1 only resets the item.
    ASSERT_TRUE(r.gui.send(MQ_GUI_USER_DEL_INFO, 2, 2, kit::text("700100")));
    sync(r);
    EXPECT_EQ(r.gui.count(MQ_MGUI_USER_DEL_INFO), 0u);
    ASSERT_TRUE(r.gui.send(MQ_GUI_USER_DEL_INFO, 2, 0, kit::text("700100")));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_DEL_INFO, &m, 1));
    EXPECT_EQ(m.p1, 2);
    EXPECT_EQ(m.p2, 0);
    ASSERT_EQ(m.data.size(), 486u);
    EXPECT_EQ(peers::text(m.data, 6, 16), "700100");

    ASSERT_TRUE(r.gui.send(MQ_GUI_ADMIN_LIST));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_ADMIN_LIST, &m));
    EXPECT_EQ(m.p2, 1);
    ASSERT_EQ(m.data.size(), 486u);
    EXPECT_EQ(peers::text(m.data, 6, 16), "700100");

    ASSERT_TRUE(r.gui.send(MQ_GUI_USER_DELETE_ALL, 0, 0));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_DELETE_ALL, &m, 1, 15s)) << r.main.output();
    EXPECT_EQ(m.p1, 0);
    EXPECT_EQ(m.p2, 1);   // administrators left
    EXPECT_EQ(peers::i32(m.data, 0), 0);
    EXPECT_EQ(kit::users(r.board), (std::vector<std::string>{"700100|129||0"}));
    EXPECT_TRUE(hasRow(ctrlRows(r.board), "7|user delete all:0"));
}

TEST(Registration, FaceEnrolmentStartByKind) {
    struct Case {
        uint8_t kind;
        std::string uid;
        int camCmd;   // 0: nothing to term_facecam
        int refusal;  // p1 of 3001, or -1 for none
    } cases[] = {
        {0, "410200", MQ_MCAM_FACE_ENROLL_START, -1},
        {1, "410200", MQ_MCAM_FACE_GLASSES_START, -1},
        {2, "410200", MQ_MCAM_FACE_VIEW_TOGGLE, -1},
        {3, "410200", 0, -1},
        {0, "410100", 0, 15},     // the id is taken
        {0, "41/0300", 0, 15},    // the id cannot name a folder
    };
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    peers::writeUsers(r.board, {{"410100", "", 0x01}});
    ASSERT_NO_FATAL_FAILURE(r.start());
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.uid);
        size_t cam = r.cam->all().size(), refusals = r.gui.count(MQ_MGUI_FACE_ENROLL);
        ASSERT_TRUE(r.gui.send(MQ_GUI_USER_REGIST_FACE_START, c.kind, 0, kit::GuiUser{0, 2, c.uid}.bytes()));
        sync(r);
        if (c.camCmd) {
            Msg m;
            ASSERT_TRUE(r.cam->wait(c.camCmd, &m)) << r.main.output();
            EXPECT_EQ(peers::text(m.data, 4, 16), c.uid);
            EXPECT_EQ(m.data[23], 0x09);
        } else {
            EXPECT_EQ(r.cam->all().size(), cam);
        }
        if (c.refusal >= 0) {
            Msg m;
            ASSERT_TRUE(r.gui.wait(MQ_MGUI_FACE_ENROLL, &m, refusals + 1));
            EXPECT_EQ(m.p1, c.refusal);
        } else {
            EXPECT_EQ(r.gui.count(MQ_MGUI_FACE_ENROLL), refusals);
        }
    }
}

TEST(Registration, SearchesWithoutAnIdAnswerNotFound) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    ASSERT_NO_FATAL_FAILURE(r.start());
    // Kinds 2 to 4 search by the id in the payload; here there is none.
    const std::vector<uint8_t> frames[] = {
        {0xC5, 0x02, 0xB5, 0x07, 0x03, 0x00, 0x00, 0x00},  // 1973 kind 3
        {0xC5, 0x02, 0x8A, 0x07, 0x02, 0x00, 0x00, 0x00},  // 1930 kind 2
    };
    const int answers[] = {MQ_MGUI_USER_INFO, MQ_MGUI_USER_DEL_INFO};
    for (size_t i = 0; i < 2; i++) {
        SCOPED_TRACE(answers[i]);
        ASSERT_TRUE(r.gui.sendRaw(frames[i]));
        Msg m;
        ASSERT_TRUE(r.gui.wait(answers[i], &m)) << r.main.output();
        EXPECT_EQ(m.p1, frames[i][4]);
        EXPECT_EQ(m.p2, 1);
        EXPECT_TRUE(m.data.empty());
    }
    sync(r);
}
