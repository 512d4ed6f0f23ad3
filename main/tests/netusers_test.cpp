// Users that come and go over the network, and the hand-over of unsent users
// and log rows to the management server, through the GUI link, the fake
// term_facecam, the files under /mnt/data/Images and the databases.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "guiuser_kit.h"

using namespace std::chrono_literals;
using peers::Msg;

namespace {

const std::vector<uint8_t> kUidA = {0x04, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5};
const std::string kCardA = "04A1B2C3D4E";

void sync(peers::Rig &r) {
    size_t n = r.gui.count(MQ_MGUI_USER_COUNT);
    ASSERT_TRUE(r.gui.send(MQ_GUI_USER_COUNT));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_COUNT, nullptr, n + 1)) << r.main.output();
}

// What the drop-folder reader leaves for a face user: the template as the
// file named by the id, the photo beside it.
void dropFiles(const tt::Board &b, const std::string &uid, bool templ, bool photo) {
    std::filesystem::create_directories(b.path("/mnt/data/Images"));
    if (templ)
        tt::writeFile(b.path("/mnt/data/Images/" + uid), "tpl");
    if (photo)
        tt::writeFile(b.path("/mnt/data/Images/" + uid + ".jpg"), "jpg");
}

kit::GuiUser netUser(uint8_t level, uint8_t method, const std::string &uid, uint8_t threshold = 0) {
    kit::GuiUser u(level, method, uid);
    u.name = "Net";
    u.card = method == 1 ? "" : "0B0C0D0E0F1";
    u.vx.assign(352, 0);
    u.vx[295] = threshold;
    return u;
}

// term_facecam's side of a face add: attached to the shared block, and the
// engine's answer to the nth add it receives.
void camAttached(peers::Rig &r) { sm_st32(&peers::common(r.shm)->flagFacea, (int32_t)SHM_CREATION_WORD); }
void answerFaceAdd(peers::Rig &r, size_t nth, int32_t result) {
    Msg add;
    ASSERT_TRUE(r.cam->wait(MQ_MCAM_FACE_ADD, &add, nth, 10s)) << r.main.output();
    faceaBlock *fb = peers::facea(r.shm);
    memcpy(fb->addUid, add.data.data() + 4, sizeof fb->addUid);
    sm_st32(&fb->addResult, result);
}

std::vector<std::string> ctrlRows(const tt::Board &b, const std::string &uid) {
    return peers::rows(b.path("/mnt/data/db_log1/DB_ctrllog.bin"),
                       "SELECT ACTION, ETC FROM T_CTRL_LOG WHERE UID = '" + uid + "' ORDER BY NO;");
}

long indexOf(const std::vector<int> &cmds, int cmd) {
    auto it = std::find(cmds.begin(), cmds.end(), cmd);
    return it == cmds.end() ? -1 : (long)(it - cmds.begin());
}

} // namespace

TEST(NetUsers, RegistrationIsAppliedWhileTheManagementFunctionIsOn) {
    peers::Rig r;
    peers::writeSettings(r.board, [](TmSetEnv &e) { e.devSWmanager = 1; });
    dropFiles(r.board, "810100", true, true);
    ASSERT_NO_FATAL_FAILURE(r.start());
    camAttached(r);

    ASSERT_TRUE(r.gui.send(MQ_GUI_NET_USER_REGIST, 0, 0, netUser(0, 1, "810100", 95).bytes()));
    ASSERT_NO_FATAL_FAILURE(answerFaceAdd(r, 1, FACE_ADD_DONE));
    Msg done;
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_NET_USER_REGIST, &done, 1, 10s)) << r.main.output();
    EXPECT_EQ(done.p1, 0);
    ASSERT_TRUE(r.cam->wait(MQ_MCAM_FACE_PENDING_OFF));
    auto cmds = r.cam->cmds();
    long on = indexOf(cmds, MQ_MCAM_FACE_PENDING_ON), add = indexOf(cmds, MQ_MCAM_FACE_ADD),
         off = indexOf(cmds, MQ_MCAM_FACE_PENDING_OFF);
    ASSERT_GE(on, 0);
    EXPECT_LT(on, add);
    EXPECT_LT(add, off);
    Msg rec = r.cam->of(MQ_MCAM_FACE_ADD)[0];
    ASSERT_EQ(rec.data.size(), 476u);
    EXPECT_EQ(peers::text(rec.data, 4, 16), "810100");
    EXPECT_EQ(rec.data[23], 0x01);
    EXPECT_EQ(r.cam->count(MQ_MCAM_FACE_PENDING_ON), 1u);

    Msg notice, counts;
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_NOTICE, &notice));
    EXPECT_EQ(notice.p1, 40);
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_REQ_INFO, &counts));
    EXPECT_EQ(counts.p1, 1);
    EXPECT_EQ(kit::counts(counts)[0], 1);
    EXPECT_EQ(peers::rows(kit::userDb(r.board),
                          "SELECT UID, FLAG_USER, CARD, MARK, NAME, hex(substr(VX, 296, 1)) FROM USER_T;"),
              (std::vector<std::string>{"810100|1|810100|0|Net|5F"}));
    EXPECT_EQ(tt::readFile(r.board.path("/mnt/data/user/810/100/810100")), "tpl");
    EXPECT_EQ(tt::readFile(r.board.path("/mnt/data/user/810/100/udi0.jpg")), "jpg");
    EXPECT_FALSE(tt::fileExists(r.board.path("/mnt/data/Images/810100")));
    EXPECT_FALSE(tt::fileExists(r.board.path("/mnt/data/Images/810100.jpg")));
    EXPECT_EQ(ctrlRows(r.board, "810100"), (std::vector<std::string>{"11|add user net"}));
}

// A face user is kept only when term_facecam's engine took its template:
// refused, not answered or nobody to ask, the registration is refused and
// leaves no row in either database copy and no file.
TEST(NetUsers, FaceUserWhoseTemplateIsNotTakenIsNotKept) {
    struct Case {
        const char *what, *uid;
        bool attached;
        int32_t answer; // FACE_ADD_PENDING: no answer
        uint8_t method;
    } cases[] = {
        {"term_facecam not attached", "880100", false, 0, 1},
        {"the engine refuses the template", "880200", true, FACE_ADD_REFUSED, 1},
        {"a per-user gallery refuses it", "880300", true, FACE_ADD_REFUSED, 4},
        {"term_facecam does not answer", "880400", true, FACE_ADD_PENDING, 1},
    };
    peers::Rig r;
    peers::writeSettings(r.board, [](TmSetEnv &e) { e.devSWmanager = 1; });
    for (const Case &c : cases)
        dropFiles(r.board, c.uid, true, true);
    ASSERT_NO_FATAL_FAILURE(r.start());
    size_t n = 0, adds = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.attached)
            camAttached(r);
        // What a per-user gallery opened for the add leaves.
        if (c.method == 4) {
            std::filesystem::create_directories(r.board.path("/mnt/data/user/880/300"));
            ASSERT_TRUE(tt::writeFile(r.board.path("/mnt/data/user/880/300/vd_1to1_user.db"), "gallery"));
        }
        ASSERT_TRUE(r.gui.send(MQ_GUI_NET_USER_REGIST, 0, 0, netUser(0, c.method, c.uid).bytes()));
        if (c.attached && c.answer != FACE_ADD_PENDING) {
            ASSERT_NO_FATAL_FAILURE(answerFaceAdd(r, ++adds, c.answer));
        } else if (c.attached) {
            ASSERT_TRUE(r.cam->wait(MQ_MCAM_FACE_ADD, nullptr, ++adds, 10s));
        }
        Msg m;
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_NET_USER_REGIST, &m, ++n, 20s)) << r.main.output();
        EXPECT_EQ(m.p1, 1);
        for (const char *copy : {"/mnt/data/db_user1/DB_userT.bin", "/mnt/data/db_user2/DB_userT.bin"})
            EXPECT_EQ(peers::rows(r.board.path(copy), "SELECT count(*) FROM USER_T WHERE UID = '" +
                                                          std::string(c.uid) + "';"),
                      (std::vector<std::string>{"0"})) << copy;
        EXPECT_FALSE(tt::fileExists(r.board.path("/mnt/data/Images/" + std::string(c.uid))));
        EXPECT_FALSE(tt::fileExists(r.board.path("/mnt/data/Images/" + std::string(c.uid) + ".jpg")));
        EXPECT_FALSE(std::filesystem::exists(r.board.path("/mnt/data/user/880/" + std::string(c.uid + 3))));
        EXPECT_EQ(ctrlRows(r.board, c.uid), (std::vector<std::string>{"11|add user net fail"}));
    }
    // A late add of the unanswered one is undone.
    EXPECT_TRUE(r.cam->waitIf([](const Msg &m) {
        return m.cmd == MQ_MCAM_FACE_DELETE && peers::text(m.data, 4, 16) == "880400";
    }));
    EXPECT_TRUE(kit::users(r.board).empty());
}

// Every deleted user's files go, a network card user's photo too; the
// folder of a longer id nested in the deleted one's stays.
TEST(NetUsers, DeletedCardUserTakesItsPhoto) {
    peers::Rig r;
    peers::writeSettings(r.board, [](TmSetEnv &e) { e.devSWmanager = 1; });
    peers::writeUsers(r.board, {{"8901005", "", 0x01}});
    std::filesystem::create_directories(r.board.path("/mnt/data/user/890/100/5"));
    ASSERT_TRUE(tt::writeFile(r.board.path("/mnt/data/user/890/100/5/udi0.jpg"), "other"));
    dropFiles(r.board, "890100", false, true);
    dropFiles(r.board, "890200", false, true);
    ASSERT_NO_FATAL_FAILURE(r.start());
    size_t n = 0;
    for (const char *uid : {"890100", "890200"}) {
        ASSERT_TRUE(r.gui.send(MQ_GUI_NET_USER_REGIST, 0, 0, netUser(0, 0, uid).bytes()));
        Msg m;
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_NET_USER_REGIST, &m, ++n, 10s)) << r.main.output();
        ASSERT_EQ(m.p1, 0);
    }
    ASSERT_TRUE(tt::fileExists(r.board.path("/mnt/data/user/890/100/udi0.jpg")));
    ASSERT_TRUE(tt::fileExists(r.board.path("/mnt/data/user/890/200/udi0.jpg")));
    ASSERT_EQ(tt::readFile(r.board.path("/mnt/data/user/890/100/5/udi0.jpg")), "other");

    // From the network and from the screen.
    ASSERT_TRUE(r.gui.send(MQ_GUI_USER_DELETE, 1, 0, kit::uid16("890100")));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_DELETE, nullptr, 1, 10s)) << r.main.output();
    ASSERT_TRUE(r.gui.send(MQ_GUI_USER_DELETE, 0, 0, kit::uid16("890200")));
    Msg del;
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_DELETE, &del, 2, 10s)) << r.main.output();
    EXPECT_EQ(del.p2, 0);
    EXPECT_FALSE(tt::fileExists(r.board.path("/mnt/data/user/890/100/udi0.jpg")));
    EXPECT_FALSE(std::filesystem::exists(r.board.path("/mnt/data/user/890/200")));
    EXPECT_EQ(tt::readFile(r.board.path("/mnt/data/user/890/100/5/udi0.jpg")), "other");
    EXPECT_EQ(kit::users(r.board), (std::vector<std::string>{"8901005|1||0"}));
}

// A card user sent with a photo (and the empty template the REST server
// writes for it): the photo goes into the user's folder, nothing stays.
TEST(NetUsers, CardUserWithAPhotoLeavesNothingBehind) {
    peers::Rig r;
    peers::writeSettings(r.board, [](TmSetEnv &e) { e.devSWmanager = 1; });
    dropFiles(r.board, "840100", false, true);
    tt::writeFile(r.board.path("/mnt/data/Images/840100"), "");
    ASSERT_NO_FATAL_FAILURE(r.start());
    ASSERT_TRUE(r.gui.send(MQ_GUI_NET_USER_REGIST, 0, 0, netUser(0, 0, "840100").bytes()));
    Msg done;
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_NET_USER_REGIST, &done, 1, 10s)) << r.main.output();
    EXPECT_EQ(done.p1, 0);
    EXPECT_EQ(tt::readFile(r.board.path("/mnt/data/user/840/100/udi0.jpg")), "jpg");
    EXPECT_FALSE(tt::fileExists(r.board.path("/mnt/data/user/840/100/840100")));
    EXPECT_FALSE(tt::fileExists(r.board.path("/mnt/data/Images/840100")));
    EXPECT_FALSE(tt::fileExists(r.board.path("/mnt/data/Images/840100.jpg")));
    EXPECT_EQ(r.cam->count(MQ_MCAM_FACE_ADD), 0u);
}

TEST(NetUsers, EntriesWaitWhileTheManagementFunctionIsOff) {
    peers::Rig r;
    peers::writeSettings(r.board, [](TmSetEnv &e) { e.devSWmanager = 0; });
    ASSERT_NO_FATAL_FAILURE(r.start());
    ASSERT_TRUE(r.gui.send(MQ_GUI_NET_USER_REGIST, 0, 0, netUser(0, 0, "820100").bytes()));
    ASSERT_TRUE(r.gui.send(MQ_GUI_NET_USER_REGIST, 0, 0, netUser(0, 0, "820200").bytes()));
    ASSERT_TRUE(r.cam->wait(MQ_MCAM_FACE_PENDING_ON)) << r.main.output();
    // Several "SUB" ticks pass: nothing is applied, recognition stays paused.
    EXPECT_FALSE(r.gui.wait(MQ_MGUI_NET_USER_REGIST, nullptr, 1, 3s));
    EXPECT_EQ(r.cam->count(MQ_MCAM_FACE_PENDING_ON), 1u);
    EXPECT_EQ(r.cam->count(MQ_MCAM_FACE_PENDING_OFF), 0u);
    EXPECT_TRUE(kit::users(r.board).empty());

    // A hello empties the queue: recognition is resumed, nothing applied.
    ASSERT_TRUE(r.gui.send(MQ_GUI_INIT));
    ASSERT_TRUE(r.cam->wait(MQ_MCAM_FACE_PENDING_OFF, nullptr, 1, 10s)) << r.main.output();
    ASSERT_TRUE(r.main.waitOutput("2 entries dropped", 5s));
    EXPECT_TRUE(kit::users(r.board).empty());
}

TEST(NetUsers, RefusedRegistrations) {
    struct Case {
        const char *what;
        kit::GuiUser user;
        bool folder, photo;
        int p1;
    } cases[] = {
        {"duplicate id", netUser(0, 1, "830100"), true, true, 2},
        {"photo missing", netUser(0, 1, "830200"), true, false, 4},
        {"template missing", netUser(0, 2, "830300"), false, true, 4},
        {"id that cannot name a folder", netUser(0, 0, ".."), false, false, 1},
        {"template a folder", netUser(0, 1, "830400"), false, true, 4},
        {"template a link", netUser(0, 1, "830500"), false, true, 4},
    };
    peers::Rig r;
    peers::writeSettings(r.board, [](TmSetEnv &e) { e.devSWmanager = 1; });
    peers::writeUsers(r.board, {{"830100", "", 0x01}});
    for (const Case &c : cases)
        dropFiles(r.board, c.user.uid, c.folder, c.photo);
    std::filesystem::create_directories(r.board.path("/mnt/data/Images/830400"));
    tt::writeFile(r.board.path("/mnt/data/outside"), "keep");
    std::filesystem::create_symlink(r.board.path("/mnt/data/outside"), r.board.path("/mnt/data/Images/830500"));
    ASSERT_NO_FATAL_FAILURE(r.start());
    size_t n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(r.gui.send(MQ_GUI_NET_USER_REGIST, 0, 0, c.user.bytes()));
        Msg m;
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_NET_USER_REGIST, &m, ++n, 10s)) << r.main.output();
        EXPECT_EQ(m.p1, c.p1);
        // Nothing received stays behind for a refused user (a folder is no
        // received file: it stays).
        for (const char *suffix : {"", ".jpg"}) {
            std::string file = r.board.path("/mnt/data/Images/" + c.user.uid + suffix);
            if (std::filesystem::is_directory(file))
                continue;
            EXPECT_TRUE(tt::waitFor([&] { return !tt::fileExists(file) && !std::filesystem::is_symlink(file); }, 5s))
                << file;
        }
    }
    EXPECT_EQ(tt::readFile(r.board.path("/mnt/data/outside")), "keep");
    EXPECT_TRUE(std::filesystem::is_directory(r.board.path("/mnt/data/Images/830400")));
    EXPECT_EQ(kit::users(r.board), (std::vector<std::string>{"830100|1||0"}));
    EXPECT_EQ(r.cam->count(MQ_MCAM_FACE_ADD), 0u);
}

TEST(NetUsers, ReceivedThresholdOutsideItsRangeTakesTheLevelDefault) {
    struct Case {
        uint8_t received;
        const char *stored;
    } cases[] = {{69, "57"}, {70, "46"}, {100, "64"}, {101, "57"}};   // 87 at face level 1
    peers::Rig r;
    peers::writeSettings(r.board, [](TmSetEnv &e) {
        e.devSWmanager = 1;
        e.face_level = 1;
    });
    ASSERT_NO_FATAL_FAILURE(r.start());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.received);
        std::string uid = "84010" + std::to_string(&c - cases);
        ASSERT_TRUE(r.gui.send(MQ_GUI_NET_USER_REGIST, 0, 0, netUser(0, 0, uid, c.received).bytes()));
        Msg m;
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_NET_USER_REGIST, &m, (size_t)(&c - cases) + 1, 10s)) << r.main.output();
        EXPECT_EQ(m.p1, 0);
        EXPECT_EQ(peers::rows(kit::userDb(r.board), "SELECT hex(substr(VX, 296, 1)), CARD FROM USER_T WHERE UID = '" +
                                                        uid + "';"),
                  (std::vector<std::string>{std::string(c.stored) + "|0B0C0D0E0F1"}));
    }
}

TEST(NetUsers, DeletionsOfOneUserAndOfAClass) {
    peers::Rig r;
    peers::writeSettings(r.board, [](TmSetEnv &e) { e.devSWmanager = 1; });
    peers::writeUsers(r.board, {{"850100", "05A1B2C3D4E", 0x08}, {"850200", "05A1B2C3D4F", 0x08},
                                {"850300", "", 0x81, "Admin"}});
    ASSERT_NO_FATAL_FAILURE(r.start());

    ASSERT_TRUE(r.gui.send(MQ_GUI_USER_DELETE, 1, 0, kit::uid16("850100")));
    Msg del;
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_DELETE, &del, 1, 10s)) << r.main.output();
    EXPECT_EQ(del.p1, 1);
    EXPECT_EQ(del.p2, 0);
    EXPECT_EQ(del.data, kit::uid16("850100"));

    ASSERT_TRUE(r.gui.send(MQ_GUI_USER_DELETE_ALL, 0, 1));
    Msg all;
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_NET_USER_DELETE_ALL, &all, 1, 20s)) << r.main.output();
    EXPECT_EQ(all.p1, 0);
    EXPECT_EQ(all.p2, 1);
    EXPECT_EQ(peers::i32(all.data, 0), 0);
    EXPECT_TRUE(r.gui.waitIf([](const Msg &m) { return m.cmd == MQ_MGUI_NOTICE && m.p1 == 39 && m.p2 == 0; }));
    EXPECT_EQ(kit::users(r.board), (std::vector<std::string>{"850300|129||0"}));
    ASSERT_TRUE(r.cam->wait(MQ_MCAM_FACE_PENDING_OFF));
}

TEST(Synchronisation, UnsentUserAndLogRowAreHandedOutAndConfirmed) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    peers::writeUsers(r.board, {{"860100", kCardA, 0x08, "Kim"}});
    ASSERT_NO_FATAL_FAILURE(r.start());

    // Nothing unsent: no count is answered.
    ASSERT_TRUE(r.gui.send(MQ_GUI_NET_NEW_USER_COUNT));
    sync(r);
    EXPECT_EQ(r.gui.count(MQ_MGUI_NET_NEW_USER_COUNT), 0u);

    ASSERT_TRUE(r.gui.send(MQ_GUI_NET_RESEND_USER, 0, 0, kit::uid16("860100")));
    ASSERT_TRUE(r.gui.send(MQ_GUI_NET_NEW_USER_COUNT));
    Msg m;
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_NET_NEW_USER_COUNT, &m)) << r.main.output();
    EXPECT_EQ(peers::i32(m.data, 0), 1);
    ASSERT_TRUE(r.gui.send(MQ_GUI_NET_GET_NEW_USER));
    Msg user;
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_NET_NEW_USER, &user));
    ASSERT_EQ(user.data.size(), 140u);
    EXPECT_EQ(peers::i32(user.data, 4), 1);
    EXPECT_EQ(peers::text(user.data, 26, 16), "860100");
    EXPECT_EQ(peers::text(user.data, 42, 16), kCardA);
    ASSERT_TRUE(r.gui.send(MQ_GUI_NET_NEW_USER_OK, 0, 0, user.data));
    ASSERT_TRUE(r.gui.send(MQ_GUI_NET_NEW_USER_COUNT));
    sync(r);
    EXPECT_EQ(r.gui.count(MQ_MGUI_NET_NEW_USER_COUNT), 1u);
    EXPECT_EQ(kit::users(r.board), (std::vector<std::string>{"860100|8|" + kCardA + "|0"}));

    // A granted card makes one log row.
    std::string logDb = r.board.path("/mnt/data/db_log1/DB_userlog.bin");
    ASSERT_TRUE(r.card(peers::cardRecord(kUidA)));
    ASSERT_TRUE(tt::waitFor([&] { return peers::rows(logDb, "SELECT count(*) FROM USER_LOG;")[0] == "1"; }, 5s));
    ASSERT_TRUE(r.gui.send(MQ_GUI_NET_NEW_LOG_COUNT));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_NET_NEW_LOG_COUNT, &m)) << r.main.output();
    EXPECT_EQ(peers::i32(m.data, 0), 1);
    ASSERT_TRUE(r.gui.send(MQ_GUI_NET_GET_NEW_LOG));
    Msg row;
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_GET_NEW_LOG, &row));
    ASSERT_EQ(row.data.size(), 68u);
    int32_t no = peers::i32(row.data, 0);
    EXPECT_GT(no, 0);
    EXPECT_EQ(row.data[4], 1);   // granted
    EXPECT_EQ(peers::text(row.data, 18, 16), "860100");
    ASSERT_TRUE(r.gui.send(MQ_GUI_NET_NEW_LOG_OK, 0, 0, row.data));
    ASSERT_TRUE(r.gui.send(MQ_GUI_NET_NEW_LOG_COUNT));
    sync(r);
    EXPECT_EQ(r.gui.count(MQ_MGUI_NET_NEW_LOG_COUNT), 1u);
    EXPECT_EQ(peers::rows(logDb, "SELECT NO, MANAGER FROM USER_LOG;"),
              (std::vector<std::string>{std::to_string(no) + "|1"}));
    EXPECT_EQ(peers::rows(logDb, "SELECT NEW_LOG_NO_S FROM LOG_INFO_3 WHERE NO=1;"),
              (std::vector<std::string>{std::to_string(no)}));
}

TEST(Synchronisation, UserByTableIndex) {
    struct Case {
        int32_t index;
        std::string uid;
    } cases[] = {{0, "870100"}, {1, "870200"}, {2, ""}, {-1, ""}, {1 << 30, ""}};
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    peers::writeUsers(r.board, {{"870100", "", 0x01}, {"870200", "", 0x81}});
    ASSERT_NO_FATAL_FAILURE(r.start());
    size_t n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        ASSERT_TRUE(r.gui.send(MQ_GUI_NET_GET_USER, 0, 0, peers::le32(c.index)));
        Msg m;
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_NET_USER_DATA, &m, ++n)) << r.main.output();
        ASSERT_EQ(m.data.size(), 140u);
        EXPECT_EQ(peers::text(m.data, 26, 16), c.uid);
        if (c.uid.empty()) {
            EXPECT_EQ(m.data, std::vector<uint8_t>(140, 0));
        }
    }
}
