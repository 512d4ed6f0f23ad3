// A card held at each step of leaving the user screens, with the real
// term_main and term_io and the screen program's main window: inside the
// menus the card belongs to the menu or is ignored; once the standby screen
// shows, every card gets its decision (an unknown card its refusal).
//
// Leaving standby asks for the camera; without term_facecam that command
// holds term_main's link thread 3.1 s, so the screen's later frames (menu
// state, menu closed) wait behind it while the screen already shows the next
// screen. Each card must be judged against what the screen had sent before
// it was read: the menu opened and left at once is the sharp case.
#include "../../main/tests/roads.h"

#include <sys/msg.h>

#include <QApplication>
#include <QTest>

#include "menubuttondepth2.h"
#include "windowform.h"

using namespace std::chrono_literals;

namespace {

class MenuLeaveCard : public peers::ScreenRoad {
  protected:
    size_t count(const std::string &what) {
        std::string out = main.output();
        size_t n = 0;
        for (size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + 1))
            n++;
        return n;
    }
    std::string queueState() {
        struct msqid_ds ds;
        int q = msgget(MSGQ_KEY_CLIENT, 0);
        if (q < 0 || msgctl(q, IPC_STAT, &ds) != 0)
            return "no queue\n";
        return "client queue: " + std::to_string(ds.msg_qnum) + " messages, " + std::to_string(ds.msg_cbytes) +
               " of " + std::to_string(ds.msg_qbytes) + " bytes\n";
    }
    size_t reads() {
        std::string out = io.output();
        size_t n = 0;
        for (size_t at = out.find("Waiting for card removing"); at != std::string::npos;
             at = out.find("Waiting for card removing", at + 1))
            n++;
        return n;
    }
    // A card held until the reader has it, then taken away, as a person does;
    // the reader takes it after its pause from the last card.
    void tapCard(const char *uid) {
        size_t before = reads();
        ASSERT_EQ(board.act({"card", uid}), 0);
        ASSERT_TRUE(gt::waitUntil([&] { return reads() > before; }, 30000)) << io.output();
        ASSERT_EQ(board.act({"card-off"}), 0);
    }
};

TEST_F(MenuLeaveCard, CardAtEachStepOfLeavingTheUserScreens) {
    peers::writeUsers(board, {{"1001", "A1B2C3D4000", USERFLAG_CARD, "Kim"}});
    ASSERT_NO_FATAL_FAILURE(startRoad([](TmSetEnv &e) { e.devDoorOn = 1; }));

    // Leaving step by step, a card (unknown) at each step; then standby.
    // The last two: the menu opened and left again at once, so the standby
    // screen's frames wait behind the camera start the menu asked for.
    const char *steps[] = {"ktrMenuWindow", "userMenuWindow", "user_searchWindow", "userMenuWindow", "ktrMenuWindow",
                           "stayWindow", "ktrMenuWindow+stayWindow"};
    for (int round = 0; round < 3; round++) {
        SCOPED_TRACE(round);
        for (const char *s : steps) {
            SCOPED_TRACE(s);
            std::string step = s;
            bool quick = step == "ktrMenuWindow+stayWindow";
            if (quick) {
                ASSERT_EQ(mw->changeWindow("ktrMenuWindow"), 0);
                gt::pump(50);
                step = "stayWindow";
            }
            ASSERT_EQ(mw->changeWindow(step.c_str()), 0);
            gt::pump(100);  // the screen's frames go out as it changes
            size_t refused = count("sound[3]"), ignored = count("card ignored");
            tapCard("0BADCAFE");
            if (step == "stayWindow") {
                EXPECT_TRUE(gt::waitUntil([&] { return count("sound[3]") > refused; }, 60000))
                    << "no decision for the card at standby\n" << queueState() << main.output() << "\n---io---\n" << io.output();
                EXPECT_EQ(count("card ignored"), ignored);
            } else {
                // Inside the menus the card is dropped with its log line.
                EXPECT_TRUE(gt::waitUntil([&] { return count("card ignored") > ignored; }, 60000)) << main.output();
                EXPECT_EQ(count("sound[3]"), refused) << "a menu was open";
            }
        }
    }
}

} // namespace
