// A board that was never set up: the setup-done verb stands for the
// installer's first save, and cards and faces dropped while a menu is open
// leave a line in term_main's log.
#include <gtest/gtest.h>

#include "linkpeers.h"

using namespace std::chrono_literals;
using peers::Msg;

namespace {

const std::vector<uint8_t> kUid = {0x04, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5};

// The snapshot term_main sends after a hello.
std::vector<uint8_t> snapshot(peers::Rig &r) {
    size_t n = r.gui.count(MQ_MGUI_MENU_ENV);
    Msg m;
    if (!r.gui.send(MQ_GUI_INIT) || !r.gui.wait(MQ_MGUI_MENU_ENV, &m, n + 1))
        return {};
    return m.data;
}

} // namespace

TEST(SetupDone, MarksAFreshBoardConfiguredWithNoAdministrator) {
    struct Case {
        uint8_t adminBefore, adminAfter;
    } cases[] = {{0, 1}, {2, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.adminBefore));
        peers::Rig r;
        peers::writeSettings(r.board, [&](TmSetEnv &e) {
            e.configured = 0;
            e.admin_state = c.adminBefore;
            e.door_open_time = 7;
        });
        ASSERT_EQ(r.board.act({"setup-done"}), 0);
        ASSERT_EQ(r.board.act({"setup-done", "extra"}), 2);
        ASSERT_NO_FATAL_FAILURE(r.start());
        auto snap = snapshot(r);
        ASSERT_EQ(snap.size(), 380u) << r.main.output();
        EXPECT_EQ(snap[0], 1);              // configured
        EXPECT_EQ(snap[2], c.adminAfter);   // administrator state
        // The file's CRC held: the other settings are the file's, not the factory's.
        EXPECT_EQ(snap[176], 7);
    }
}

TEST(SetupDone, WithoutASettingsFileSaysSo) {
    tt::Board b;
    EXPECT_NE(b.act({"setup-done"}), 0);
    EXPECT_FALSE(tt::fileExists(b.path(ENV_FILE_DAT)));
}

TEST(SetupDone, CardsAndFacesDroppedByAnOpenMenuAreLogged) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    peers::writeUsers(r.board, {{"1001", "04A1B2C3D4E", 0x08, "Kim"}});
    ASSERT_NO_FATAL_FAILURE(r.start());
    ASSERT_EQ(snapshot(r).size(), 380u);
    ASSERT_TRUE(r.gui.send(MQ_GUI_MENU_STATE, 1, 0));
    // The link is read in order: once the counters' answer is back, the menu state is in.
    ASSERT_TRUE(r.gui.send(MQ_GUI_USER_REQ_INFO));
    ASSERT_TRUE(r.gui.wait(MQ_MGUI_USER_REQ_INFO)) << r.main.output();
    ASSERT_TRUE(r.card(peers::cardRecord(kUid)));
    ASSERT_TRUE(r.main.waitOutput("card ignored: menu open", 5s)) << r.main.output();
    ASSERT_TRUE(r.face(1, 90));
    ASSERT_TRUE(r.main.waitOutput("face ignored: menu open", 5s)) << r.main.output();
    ASSERT_NO_FATAL_FAILURE(r.settle());
    EXPECT_EQ(r.io->count(MQ_MEVENT_DOOR_OPEN), 0u);
    EXPECT_EQ(r.gui.count(MQ_MGUI_AUTH_RESULT), 0u);
}
