// The in-memory user table: counters, lookups, deletion, automatic ids,
// legacy import, bulk deletion, and searches racing a writer.
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "msgqserver.h"
#include "userdb.h"
#include "usertable.h"
#include "users_testkit.h"

using namespace std::chrono_literals;

namespace {

DbUserRec makeUser(const std::string &uid, const std::string &card, uint8_t flag, uint8_t type = 22,
                   uint8_t mark = 0, uint8_t threshold = 87, uint16_t autoId = 0) {
    DbUserRec r;
    memset(&r, 0, sizeof r);
    memcpy(r.UID, uid.data(), std::min(uid.size(), sizeof r.UID));
    memcpy(r.CARD, card.data(), std::min(card.size(), sizeof r.CARD));
    r.CARD_TYPE = card.empty() ? '4' : '0';
    r.FLAG_USER = flag;
    r.TYPE = type;
    r.MARK = mark;
    r.autoId = autoId;
    memcpy(r.NAME, "name", 4);
    r.vx.personalInfo.thresholdValue = threshold;
    return r;
}

struct Table : ::testing::Test {
    tt::Board board;
    std::string mainDb = board.path(USER_DB_MAIN);
    std::string backupDb = board.path(USER_DB_BACKUP);
    void SetUp() override { ASSERT_EQ(initialUserDatabase(), 0); }
    void TearDown() override { closeUserDatabase(); }
    int add(DbUserRec r) { return addUserDatabase(&r, 1) == 0 ? r.NO : -1; }
};

struct Counts {
    uint32_t user, admin, newuser, type23, face, card, faceOrCard, faceAndCard, flag04;
    bool operator==(const Counts &o) const { return memcmp(this, &o, sizeof o) == 0; }
};

Counts counts() {
    TmSystem &s = g_tmSystem;
    return {s.user_total, s.admin_total, s.newuser_total, s.type23_total, s.face_total, s.card_total,
            s.face_or_card_total, s.face_and_card_total, s.flag04_total};
}

std::ostream &operator<<(std::ostream &os, const Counts &c) {
    return os << c.user << "," << c.admin << "," << c.newuser << "," << c.type23 << "," << c.face << ","
              << c.card << "," << c.faceOrCard << "," << c.faceAndCard << "," << c.flag04;
}

} // namespace

TEST_F(Table, CounterRulesPerUserKind) {
    struct Case {
        uint8_t flag, type, mark;
        Counts expect;  // after adding this one user alone
    } cases[] = {
        {0x08, 22, 1, {1, 0, 1, 0, 0, 1, 0, 0, 0}},  // card, not yet sent
        {0x09, 22, 0, {1, 0, 0, 0, 1, 1, 1, 0, 0}},  // face or card
        {0x01, 22, 0, {1, 0, 0, 0, 1, 0, 0, 0, 0}},  // face
        {0x29, 22, 0, {1, 0, 0, 0, 0, 1, 0, 1, 0}},  // face and card
        {0x21, 22, 0, {1, 0, 0, 0, 0, 0, 0, 0, 0}},  // both-required bit without card
        {0x88, 23, 0, {1, 1, 0, 1, 0, 1, 0, 0, 0}},  // restricted administrator with card
        {0x05, 22, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1}},  // other user level, face
        {0x10, 22, 1, {1, 0, 1, 0, 0, 0, 0, 0, 0}},  // customer number only
    };
    int k = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(k);
        std::string id = "u" + std::to_string(k++);
        int no = add(makeUser(id, "0123456789A", c.flag, c.type, c.mark));
        ASSERT_GT(no, 0);
        EXPECT_EQ(counts(), c.expect);
        // A reload from the file counts the same.
        ASSERT_EQ(initialUserDatabase(), 0);
        EXPECT_EQ(counts(), c.expect);
        ASSERT_EQ(deleteUserDatabase(0, 1, 0), 0);
        EXPECT_EQ(counts(), (Counts{0, 0, 0, 0, 0, 0, 0, 0, 0}));
    }
}

TEST_F(Table, LookupsByCardIdAndThreshold) {
    ASSERT_GT(add(makeUser("1001", "0123456789", 0x08)), 0);   // 10-character card
    ASSERT_GT(add(makeUser("1002", "0123456789A", 0x09, 22, 0, 87)), 0);
    DbUserMin u;
    memset(&u, 0, sizeof u);
    struct {
        const char *card;
        const char *uid;  // expected owner, null: none
    } cards[] = {{"0123456789A", "1002"}, {"0123456789", "1001"}, {"0123456789B", nullptr}, {"012345678", nullptr}};
    for (auto &c : cards) {
        SCOPED_TRACE(c.card);
        int i = find_CardID_UserDBmin(c.card, (int)strlen(c.card), &u);
        if (c.uid) {
            ASSERT_GE(i, 0);
            EXPECT_EQ(std::string(u.UID), c.uid);
        } else {
            EXPECT_EQ(i, -1);
        }
    }
    struct {
        int score, result;
    } scores[] = {{87, 0}, {120, 0}, {86, -2}, {0, -2}};
    for (auto &s : scores) {
        SCOPED_TRACE(s.score);
        memset(&u, 0, sizeof u);
        EXPECT_EQ(find_ID_UserDBminNCheckThreshold("1002", 4, s.score, &u), s.result);
        EXPECT_EQ(std::string(u.UID), s.result == 0 ? "1002" : "");  // copied only on a pass
    }
    EXPECT_EQ(find_ID_UserDBminNCheckThreshold("999", 3, 100, &u), -1);
    EXPECT_EQ(find_ID_UserDBmin("100", 3, nullptr), -1);  // a prefix is no match
    EXPECT_GE(find_ID_UserDBmin("1001", 4, nullptr), 0);
}

TEST_F(Table, DeletionKeepsTableDenseAndMarksRows) {
    std::vector<int> nos;
    for (int i = 0; i < 10; i++)
        nos.push_back(add(makeUser("d" + std::to_string(i), "", 0x10)));
    DbUserMin last;
    ASSERT_EQ(find_index_UserDBmin(9, &last), 9);
    DbUserMin gone;
    ASSERT_EQ(find_index_UserDBmin(5, &gone), 5);
    ASSERT_EQ(deleteUserDatabase(5, 1, 0), 0);
    EXPECT_EQ(g_tmSystem.user_total, 9u);
    DbUserMin moved;
    ASSERT_EQ(find_index_UserDBmin(5, &moved), 5);
    EXPECT_EQ(memcmp(&moved, &last, sizeof moved), 0);
    EXPECT_EQ(find_index_UserDBmin(9, nullptr), -1);
    EXPECT_EQ(find_NO_UserDBmin(gone.NO, nullptr), -1);
    for (auto &file : {mainDb, backupDb})
        EXPECT_EQ(kit::one(file, "SELECT MARK FROM USER_T WHERE NO=" + std::to_string(gone.NO)), "254") << file;
    // The journal has a deletion row, and the REST view of the backup no longer lists the user.
    EXPECT_EQ(kit::one(mainDb, "SELECT MARK FROM USER_T_LOG WHERE USER_T_NO=" + std::to_string(gone.NO)), "0");
    EXPECT_EQ(kit::rows(backupDb, "SELECT * FROM USER_T WHERE MARK<160;").size(), 9u);
    EXPECT_EQ(deleteUserDatabase(-1, 1, 0), -1);
    EXPECT_EQ(deleteUserDatabase(9, 1, 0), -1);
}

TEST_F(Table, DeletionOfFaceUserTellsFaceDaemonAndRemovesFolder) {
    ASSERT_EQ(msgQueueStarting(), 0);
    ASSERT_GT(add(makeUser("7351982", "", 0x01)), 0);
    std::string folder = board.path("/mnt/data/user/735/198/2");
    ASSERT_TRUE(kit::mkdirs(folder));
    ASSERT_TRUE(tt::writeFile(folder + "/face.dat", "x"));
    ASSERT_EQ(deleteUserDatabase(0, 1, 1), 0);
    MsgQPacket pkt;
    ASSERT_TRUE(tt::queueRecv(MSGQ_KEY_CLIENT, MSGQ_ID_FACECAM, pkt, 2s));
    EXPECT_EQ(pkt.cmd, MQ_MCAM_FACE_DELETE);
    EXPECT_EQ(pkt.len, sizeof(DbUserMin));
    EXPECT_EQ(std::string((const char *)pkt.data + 4), "7351982");
    EXPECT_FALSE(tt::fileExists(board.path("/mnt/data/user/735")));
}

TEST_F(Table, AutomaticIdsFillTheSmallestHole) {
    EXPECT_EQ(find_userCnt(), 1);
    for (uint16_t id : {1, 2, 4})
        ASSERT_GT(add(makeUser("a" + std::to_string(id), "", 0x10, 22, 0, 87, id)), 0);
    EXPECT_EQ(find_userCnt(), 3);
    ASSERT_EQ(initialUserDatabase(), 0);  // taken ids come back from FACE_COUNT
    EXPECT_EQ(find_userCnt(), 3);
}

TEST_F(Table, LegacyFilesAreImportedOnceAndFolderCleaned) {
    closeUserDatabase();
    std::string dir = board.path(USER_DB_MAIN_DIR);
    DbUserRec rec = makeUser("legacy1", "ABCDEF01234", 0x08, 22, 1);
    rec.NO = 77;  // a stale number must not overwrite row 77
    std::string full(32, 'h');
    full.append((const char *)&rec, sizeof rec);
    ASSERT_TRUE(tt::writeFile(dir + "/U0001", full));
    ASSERT_TRUE(tt::writeFile(dir + "/U0002", full.substr(0, 32 + 100)));  // short: dropped
    ASSERT_TRUE(tt::writeFile(dir + "/X1", "junk"));
    ASSERT_TRUE(tt::writeFile(board.path(USER_DB_BACKUP_DIR) + "/stray", "junk"));
    ASSERT_EQ(initialUserDatabase(), 0);
    EXPECT_FALSE(tt::fileExists(dir + "/U0001"));
    EXPECT_FALSE(tt::fileExists(dir + "/U0002"));
    EXPECT_FALSE(tt::fileExists(dir + "/X1"));
    EXPECT_FALSE(tt::fileExists(board.path(USER_DB_BACKUP_DIR) + "/stray"));
    EXPECT_TRUE(tt::fileExists(mainDb));
    EXPECT_EQ(g_tmSystem.user_total, 1u);
    DbUserMin u;
    ASSERT_GE(find_ID_UserDBmin("legacy1", 7, &u), 0);
    EXPECT_EQ(kit::one(mainDb, "SELECT NO, UID, CARD, MARK FROM USER_T;"), std::to_string(u.NO) + "|legacy1|ABCDEF01234|1");
    EXPECT_NE(u.NO, 77);
    // The backup is brought in step with the main at the same load.
    EXPECT_EQ(kit::one(backupDb, "SELECT UID FROM USER_T;"), "legacy1");
}

TEST_F(Table, BulkDeletionOfUnknownKindOnlyDropsBackupFile) {
    ASSERT_GT(add(makeUser("b1", "", 0x01)), 0);
    ASSERT_GT(add(makeUser("b2", "", 0x81)), 0);
    ASSERT_TRUE(tt::fileExists(backupDb));
    EXPECT_EQ(delete_AllUsertypeUserDatabaseOne2N(3, 1), 0);
    EXPECT_FALSE(tt::fileExists(backupDb));
    EXPECT_EQ(kit::one(mainDb, "SELECT count(*) FROM USER_T WHERE MARK<160;"), "2");
    // The next load rebuilds the backup from the main.
    ASSERT_EQ(initialUserDatabase(), 0);
    EXPECT_EQ(kit::one(backupDb, "SELECT count(*) FROM USER_T WHERE MARK<160;"), "2");
}

TEST_F(Table, BulkDeletionMarksMatchingUsersInBatches) {
    for (int i = 0; i < 25; i++)
        ASSERT_GT(add(makeUser("n" + std::to_string(i), "", 0x01)), 0);
    ASSERT_GT(add(makeUser("adm", "", 0x81)), 0);
    ASSERT_GT(add(makeUser("fc", "0123456789A", 0x29)), 0);
    reset_user_log_database();
    EXPECT_EQ(delete_AllUsertypeUserDatabaseOne2N(0, 1), 25);
    ASSERT_EQ(initialUserDatabase(), 0);
    EXPECT_EQ(g_tmSystem.user_total, 2u);
    EXPECT_EQ(kit::one(mainDb, "SELECT count(*) FROM USER_T WHERE MARK=254;"), "25");
    EXPECT_EQ(kit::one(mainDb, "SELECT count(*) FROM USER_T_LOG WHERE MARK=0;"), "25");
    EXPECT_EQ(kit::one(backupDb, "SELECT count(*) FROM USER_T WHERE MARK<160;"), "2");
}

TEST_F(Table, IdWithSingleQuoteIsStoredAndFound) {
    const std::string id = "o'brien');--";
    int no = add(makeUser(id, "0123456789A", 0x08));
    ASSERT_GT(no, 0);
    DbUserMin u;
    EXPECT_GE(find_ID_UserDBmin(id.data(), (int)id.size(), &u), 0);
    DbUserRec r;
    EXPECT_EQ(get_UID_UserDB(id.c_str(), &r), no);
    EXPECT_EQ(std::string(r.UID), id);
    EXPECT_EQ(kit::one(mainDb, "SELECT UID FROM USER_T WHERE NO=" + std::to_string(no)), id);
    EXPECT_EQ(kit::one(mainDb, "SELECT count(*) FROM USER_T;"), "1");
    ASSERT_EQ(initialUserDatabase(), 0);
    EXPECT_GE(find_ID_UserDBmin(id.data(), (int)id.size(), nullptr), 0);
}

TEST_F(Table, SearchesNeverSeeTornOrDoubledUsers) {
    // Each user's UID, CARD and NAME carry the same number; a torn copy would mix them.
    for (int i = 0; i < 40; i++)
        ASSERT_GT(add(makeUser("s" + std::to_string(i), "C" + std::to_string(i), 0x08)), 0);
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0}, checks{0};
    auto reader = [&] {
        while (!stop) {
            for (int i = 0; i < USER_MAX && !stop; i++) {
                DbUserMin u;
                if (find_index_UserDBmin(i, &u) < 0)
                    break;
                std::string uid(u.UID, strnlen(u.UID, 16)), card(u.CARD, strnlen(u.CARD, 16));
                if (uid.empty() || card.empty() || uid.substr(1) != card.substr(1))
                    bad++;
                checks++;
            }
        }
    };
    std::thread r1(reader), r2(reader);
    for (int round = 0; round < 60; round++) {
        int n = (int)g_tmSystem.user_total;
        ASSERT_EQ(deleteUserDatabase(round % n, 0, 0), 0);
        int k = 100 + round;
        ASSERT_GT(add(makeUser("s" + std::to_string(k), "C" + std::to_string(k), 0x08)), 0);
    }
    stop = true;
    r1.join();
    r2.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_GT(checks.load(), 0);
    EXPECT_EQ(g_tmSystem.user_total, 40u);
    EXPECT_EQ(g_tmSystem.card_total, 40u);
}
