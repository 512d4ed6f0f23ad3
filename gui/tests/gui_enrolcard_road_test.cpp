// The card step of the enrolment with the real term_main and term_io: a card
// of another user leaves the record being enrolled as it was and shows the
// card-in-use question; a face-or-card user enrolled from the live view turns
// the light and camera on before the prompt plays.
#include "../../main/tests/roads.h"

#include <QApplication>

#include "dialogform.h"
#include "settingsroad.h"
#include "windowform.h"

using namespace std::chrono_literals;

namespace {

class EnrolCardRoad : public peers::ScreenRoad {
  protected:
    void start(const std::function<void(TmSetEnv &)> &edit) {
        // User 1001 holds the card C0FFEE01.
        peers::writeUsers(board, {{"1001", "C0FFEE01000", USERFLAG_CARD, "Kim"}});
        ASSERT_NO_FATAL_FAILURE(startRoad(edit));
    }
    // The card step for a user of the method, opened as the wizard opens it.
    void cardStep(uint8_t method, const char *uid) {
        uint8_t user[486] = {0};
        user[1] = method;
        memcpy(user + 6, uid, strlen(uid));
        mw->SetGuiUser(user);
        mw->changeWindow("stayWindow");
        ASSERT_EQ(mw->changeWindow("userEnroll_cardTagWindow"), 0);
        mw->SendCommand(MQ_GUI_USER_REGIST_ENTER, 0, 0);
        gt::pump(300);
    }
    QByteArray shellUser() {
        QByteArray b(486, '\0');
        mw->GetGuiUser(b.data());
        return b;
    }
};

TEST_F(EnrolCardRoad, AnotherUsersCardLeavesTheRecordAndAsks) {
    ASSERT_NO_FATAL_FAILURE(start([](TmSetEnv &e) { e.devDoorOn = 1; }));
    ASSERT_NO_FATAL_FAILURE(cardStep(0, "100001"));
    QByteArray before = shellUser();
    ASSERT_EQ(board.act({"card", "C0FFEE01"}), 0);
    EXPECT_TRUE(settingsroad::popupWith(mw, "Info_CardAlreadyRegistered", 10000)) << main.output();
    board.act({"card-off"});
    QByteArray after = shellUser();
    EXPECT_EQ(after.mid(6, 16), before.mid(6, 16)) << "the id of the user being enrolled";
    EXPECT_EQ(after, before);
    // Nothing saved, and the card's owner keeps it.
    gt::pump(500);
    std::vector<std::string> rows =
        peers::rows(board.path("/mnt/data/db_user1/DB_userT.bin"), "SELECT UID, CARD FROM USER_T ORDER BY UID;");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].substr(0, 5), "1001|");
    EXPECT_NE(rows[0].find("C0FFEE01000"), std::string::npos) << rows[0];
}

TEST_F(EnrolCardRoad, LiveEnrolmentTurnsTheCameraOnBeforeThePrompt) {
    // Registration mode on (settings 117 = 0), as from the live view.
    ASSERT_NO_FATAL_FAILURE(start([](TmSetEnv &e) { e.reg_opts[0] = 0; }));
    ASSERT_EQ(mw->guiMenuByte(161), 0);
    ASSERT_NO_FATAL_FAILURE(cardStep(2, "100002"));
    mw->enrollFromLive = true;  // the standby screen clears it
    ASSERT_EQ(board.act({"card", "D00D0001"}), 0);
    ASSERT_TRUE(gt::waitUntil([&] { return main.output().find("MQ_GUI_SOUND_PLAY 6") != std::string::npos; }, 10000))
        << main.output();
    board.act({"card-off"});
    std::string out = main.output();
    size_t led = out.find("MQ_GUI_LED_ONOFF PARAM_1 ON__2");
    size_t cam = out.find("Cam on");
    size_t sound = out.find("MQ_GUI_SOUND_PLAY 6");
    ASSERT_NE(led, std::string::npos) << out;
    ASSERT_NE(cam, std::string::npos) << out;
    EXPECT_LT(led, sound);
    EXPECT_LT(cam, sound);
    mw->enrollFromLive = false;
}

} // namespace
