// The supervision tick and the scheduler of term_main seen from its peers:
// sync requests to term_io while stored data waits for a sync, the sync at
// the stop, and the database-full warning on the GUI link.
#include <sqlite3.h>

#include <algorithm>

#include "linkpeers.h"
#include "logfixture.h"

using namespace std::chrono_literals;
using peers::Msg;

namespace {

const std::vector<uint8_t> kUid = {0x04, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5};
const std::string kCard = "04A1B2C3D4E";

size_t syncRuns(const tt::Board &b) {
    auto log = b.toolLog();
    return (size_t)std::count_if(log.begin(), log.end(),
                                 [](const std::string &l) { return l == "sync" || l.rfind("sync ", 0) == 0; });
}

// A dynamic-DNS change: saved at once, so a file-system sync is pending.
void makeDirty(peers::Rig &r) {
    std::vector<uint8_t> ddns(20, 0);
    ddns[0] = 10;
    ddns[3] = 7;
    ddns[16] = 0x50;
    ASSERT_TRUE(r.gui.send(MQ_GUI_SET_NETWORK_DDNS, 1, 0, ddns));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_SET_NETWORK_DDNS, nullptr, 1, 10s)) << r.main.output();
}

void setLogTotal(const tt::Board &b, int total) {
    for (const char *copy : {"/mnt/data/db_log1/DB_userlog.bin", "/mnt/data/db_log2/DB_userlog.bin"}) {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(b.path(copy).c_str(), &db), SQLITE_OK);
        std::string sql = "UPDATE LOG_INFO_3 SET LOG_TOTAL=" + std::to_string(total) + " WHERE NO=1;";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
}

} // namespace

TEST(SpineTicks, SyncRequestedEveryTickUntilTermIoIsQuiet) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    ASSERT_NO_FATAL_FAILURE(r.start());
    // Nothing pending after a clean start: no request.
    EXPECT_FALSE(r.io->wait(MQ_MEVENT_SYNC_REQUEST, nullptr, 1, 1500ms));

    ASSERT_NO_FATAL_FAILURE(makeDirty(r));
    size_t base = r.io->count(MQ_MEVENT_SYNC_REQUEST);
    // One request per 490 ms tick, header only.
    Msg m;
    ASSERT_TRUE(r.io->wait(MQ_MEVENT_SYNC_REQUEST, &m, base + 3, 5s)) << r.main.output();
    EXPECT_EQ(m.p1, 0);
    EXPECT_EQ(m.p2, 0);
    EXPECT_TRUE(m.data.empty());

    // A sound still playing (p1 1): no sync, the requests go on.
    size_t syncs = syncRuns(r.board);
    ASSERT_TRUE(r.io->send(MQ_MEVENT_AUDIO_BUSY, 1));
    size_t seen = r.io->count(MQ_MEVENT_SYNC_REQUEST);
    ASSERT_TRUE(r.io->wait(MQ_MEVENT_SYNC_REQUEST, nullptr, seen + 2, 5s));
    EXPECT_EQ(syncRuns(r.board), syncs);

    // Quiet (p1 0): one sync, and the requests stop.
    ASSERT_TRUE(r.io->send(MQ_MEVENT_AUDIO_BUSY, 0));
    ASSERT_TRUE(tt::waitFor([&] { return syncRuns(r.board) == syncs + 1; }, 5s)) << r.main.output();
    // A request of the tick under way may still arrive; none after that.
    size_t after = r.io->count(MQ_MEVENT_SYNC_REQUEST);
    EXPECT_FALSE(r.io->wait(MQ_MEVENT_SYNC_REQUEST, nullptr, after + 2, 2500ms));
}

TEST(SpineTicks, StopSyncsOnlyWhenStoredDataIsPending) {
    for (bool dirty : {true, false}) {
        SCOPED_TRACE(dirty ? "dirty" : "clean");
        peers::Rig r;
        peers::writeSettings(r.board, nullptr);
        ASSERT_NO_FATAL_FAILURE(r.start());
        if (dirty) {
            ASSERT_NO_FATAL_FAILURE(makeDirty(r));
            ASSERT_TRUE(r.io->wait(MQ_MEVENT_SYNC_REQUEST, nullptr, 1, 5s));
        }
        size_t before = syncRuns(r.board);
        r.main.signal(SIGINT);
        ASSERT_TRUE(r.io->wait(MQ_DAEMON_STOP, nullptr, 1, 5s));
        ASSERT_EQ(r.main.wait(15s), 0) << r.main.output();
        EXPECT_EQ(syncRuns(r.board), before + (dirty ? 1 : 0)) << r.main.output();
    }
}

TEST(SpineTicks, DatabaseFullWarningOnceAfterItsDelay) {
    struct Case {
        uint8_t delay;
        std::chrono::milliseconds atLeast;
    } cases[] = {{2, 300ms}, {6, 2300ms}};
    for (const Case &c : cases) {
        SCOPED_TRACE("delay " + std::to_string(c.delay));
        peers::Rig r;
        peers::writeSettings(r.board, [&](TmSetEnv &e) { e.dbfull_delay = c.delay; });
        peers::writeUsers(r.board, {{"1001", kCard, 0x08, "Kim"}});
        ASSERT_NO_FATAL_FAILURE(logfix::writeLog(r.board, {{"2026-03-10 08:00:00", "1001"}}));
        // The log is past its warning line: 50 rows left before it is full.
        ASSERT_NO_FATAL_FAILURE(setLogTotal(r.board, 2999950));
        ASSERT_NO_FATAL_FAILURE(r.start());

        ASSERT_TRUE(r.card(peers::cardRecord(kUid)));
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_AUTH_RESULT, nullptr, 1, 5s)) << r.main.output();
        auto granted = std::chrono::steady_clock::now();
        Msg full, notice;
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_DB_FULL, &full, 1, 10s)) << r.main.output();
        EXPECT_GE(std::chrono::steady_clock::now() - granted, c.atLeast);
        EXPECT_EQ(full.p1, 0);
        EXPECT_EQ(full.p2, 0);
        EXPECT_EQ(full.data, (std::vector<uint8_t>{1, 11, 10, 0, 0, 0}));
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_NOTICE, &notice, 1, 2s));
        EXPECT_EQ(notice.p1, 16);
        EXPECT_EQ(notice.p2, 3);
        EXPECT_EQ(notice.data, peers::le32(3000000 - 2999951));
        // The warning comes before the notice, and is not repeated.
        auto cmds = r.gui.cmds();
        auto at = [&](int cmd) { return std::find(cmds.begin(), cmds.end(), cmd) - cmds.begin(); };
        EXPECT_LT(at(MQ_MGUI_DB_FULL), at(MQ_MGUI_NOTICE));
        EXPECT_FALSE(r.gui.wait(MQ_MGUI_DB_FULL, nullptr, 2, 4s));
    }
}

TEST(SpineTicks, MorePhotosThanKeptAreTrimmedOnTheNextTick) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    // 30,001 rows whose photo is still stored: over the limit by 101 beyond
    // the 29,900 that are kept.
    std::vector<logfix::Row> rows(30001);
    for (size_t i = 0; i < rows.size(); i++) {
        rows[i].regtime = "2026-03-10 08:00:00";
        rows[i].uid = "1001";
        rows[i].status = 2;
    }
    ASSERT_NO_FATAL_FAILURE(logfix::writeLog(r.board, rows));
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(r.start());
    auto stored = [&] {
        auto v = peers::rows(logfix::logMain(r.board), "SELECT count(*) FROM USER_LOG WHERE STATUS >= 2;");
        return v.empty() ? std::string() : v[0];
    };
    // Not only on a 60th tick (about 29 s): the first ticks do it.
    ASSERT_TRUE(tt::waitFor([&] { return stored() == "29900"; }, 15s)) << stored() << r.main.output();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 20s);
    // The oldest rows lost their photo.
    EXPECT_EQ(peers::rows(logfix::logMain(r.board), "SELECT max(NO) FROM USER_LOG WHERE STATUS < 2;"),
              std::vector<std::string>{"101"});
}

TEST(SpineTicks, OpenMenuStillBeatsAndRequestsSync) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    ASSERT_NO_FATAL_FAILURE(r.start());
    ASSERT_TRUE(r.gui.send(MQ_GUI_MENU_STATE, 1));
    ASSERT_NO_FATAL_FAILURE(makeDirty(r));
    Msg m;
    ASSERT_TRUE(r.io->wait(MQ_MEVENT_SYNC_REQUEST, &m, 2, 5s)) << r.main.output();
    EXPECT_EQ(m.p1, 0);
    // The heartbeats go on while the menu is open.
    ASSERT_TRUE(r.io->wait(MQ_DAEMON_HEARTBEAT, nullptr, 1, 45s));
    ASSERT_TRUE(r.cam->wait(MQ_DAEMON_HEARTBEAT, nullptr, 1, 3s));
}

TEST(SpineTicks, ResultShownHoldsCardsForItsPasses) {
    struct Case {
        const char *what;
        std::vector<uint8_t> uid;
        int shownFrame;
        std::chrono::milliseconds atLeast, atMost;   // 8 passes for a grant, 4 for an unknown card
    } cases[] = {
        {"grant", kUid, MQ_MGUI_AUTH_RESULT, 3200ms, 5500ms},
        {"unknown card", {0x11, 0x22, 0x33, 0x44, 0x55, 0x66}, MQ_MGUI_CARD_UNKNOWN, 1200ms, 3500ms},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        peers::Rig r;
        peers::writeSettings(r.board, nullptr);
        peers::writeUsers(r.board, {{"1001", kCard, 0x08, "Kim"}});
        ASSERT_NO_FATAL_FAILURE(r.start());
        auto beeps = [&] {
            size_t n = 0;
            for (uint32_t s : r.io->sounds())
                n += s == 201;
            return n;
        };
        ASSERT_TRUE(r.card(peers::cardRecord(c.uid)));
        ASSERT_TRUE(r.gui.wait(c.shownFrame, nullptr, 1, 5s)) << r.main.output();
        auto shown = std::chrono::steady_clock::now();
        ASSERT_EQ(beeps(), 1u);
        // The card stays on the reader: taps are dropped until the display ends.
        bool again = false;
        while (!again && std::chrono::steady_clock::now() - shown < 8s) {
            ASSERT_TRUE(r.card(peers::cardRecord(c.uid)));
            again = tt::waitFor([&] { return beeps() >= 2; }, 250ms);
        }
        ASSERT_TRUE(again) << r.main.output();
        auto held = std::chrono::steady_clock::now() - shown;
        EXPECT_GE(held, c.atLeast);
        EXPECT_LE(held, c.atMost);
    }
}

TEST(SpineTicks, HeartbeatsKeepTheirPeriod) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    ASSERT_NO_FATAL_FAILURE(r.start(false));
    ASSERT_TRUE(r.io->wait(MQ_DAEMON_HEARTBEAT, nullptr, 1, 45s));
    auto first = std::chrono::steady_clock::now();
    // Then every 60 ticks of 490 ms, term_io first and term_facecam a tick later.
    ASSERT_TRUE(r.io->wait(MQ_DAEMON_HEARTBEAT, nullptr, 2, 40s));
    auto period = std::chrono::steady_clock::now() - first;
    EXPECT_GE(period, 28s);
    EXPECT_LE(period, 32s);
    ASSERT_TRUE(r.cam->wait(MQ_DAEMON_HEARTBEAT, nullptr, 2, 3s));
    for (const peers::Msg &m : r.io->of(MQ_DAEMON_HEARTBEAT)) {
        EXPECT_EQ(m.p1, 0);
        EXPECT_TRUE(m.data.empty());
    }
}
