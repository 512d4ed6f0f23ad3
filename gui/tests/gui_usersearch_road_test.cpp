// End to end on a simulated board: term_main and term_io running, the screen
// program connected; a card user is found by a card search, deleted from both
// user databases, reported once, and the card no longer opens the door.
#include "../../main/tests/roads.h"

#include <filesystem>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "dialogform.h"
#include "menubuttondepth2.h"
#include "restclass.h"
#include "restparams.h"
#include "textedit.h"
#include "widgetbutton.h"
#include "windowform.h"

using namespace std::chrono_literals;

namespace {

class GuiUserSearchRoad : public peers::ScreenRoad {
  protected:
    void tap(QWidget *w) {
        ASSERT_NE(w, nullptr);
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        gt::pump(400);
    }
    // The users of a database: a deleted row is kept, marked, until erased.
    std::vector<std::string> users(const char *db) {
        return peers::rows(board.path(std::string(db) + "/DB_userT.bin"),
                           "SELECT UID FROM USER_T WHERE MARK < " + std::to_string(USER_MARK_LIMIT) + ";");
    }
};

TEST_F(GuiUserSearchRoad, CardUserFoundDeletedAndRefused) {
    peers::writeUsers(board, {{"1001", "A1B2C3D4000", USERFLAG_CARD, "Kim"}});
    std::filesystem::create_directories(board.path("/mnt/data/db_user2"));
    std::filesystem::copy_file(board.path("/mnt/data/db_user1/DB_userT.bin"),
                               board.path("/mnt/data/db_user2/DB_userT.bin"),
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_NO_FATAL_FAILURE(startRoad([](TmSetEnv &e) {
        e.devDoorOn = 1;
        e.door_event_opt = 1;
        e.door_open_time = 1;
    }));
    ASSERT_EQ(users("/mnt/data/db_user1"), std::vector<std::string>{"1001"});
    ASSERT_EQ(users("/mnt/data/db_user2"), std::vector<std::string>{"1001"});

    // The card search, the card held: the details of the user.
    ASSERT_EQ(mw->changeWindow("user_searchWindow"), 0);
    gt::pump(100);
    tap(mw->getWindow("user_searchWindow")->findChild<MenuButtonDepth2 *>("row1"));
    ASSERT_EQ(active(), "userSearch_cardWindow");
    ASSERT_EQ(board.act({"card", "A1B2C3D4"}), 0);
    ASSERT_TRUE(gt::waitUntil([&] { return active() == "userSearch_InfoWindow"; }, 8000)) << main.output();
    TextEdit *id = mw->getWindow("userSearch_InfoWindow")->findChild<TextEdit *>("customerId");
    ASSERT_TRUE(gt::waitUntil([&] { return id->text() == "1001"; }, 3000)) << id->text().toStdString();
    ASSERT_EQ(board.act({"card-off"}), 0);

    // Deleted: gone from both databases, reported once.
    int reports = RestClass::sentCodes().count(9);
    QTimer::singleShot(300, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<DialogForm *>(w))
                if (d->isVisible() && d->cancelButton->isVisible())
                    QTest::mouseClick(d->confirmButton, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    });
    tap(mw->getWindow("userSearch_InfoWindow")->findChild<WidgetButton *>("btn0_layout"));
    ASSERT_TRUE(gt::waitUntil([&] { return active() == "user_searchWindow"; }, 8000)) << main.output();
    EXPECT_TRUE(tt::waitFor([&] { return users("/mnt/data/db_user1").empty(); }, 5s));
    EXPECT_TRUE(tt::waitFor([&] { return users("/mnt/data/db_user2").empty(); }, 5s));
    gt::pump(300);
    ASSERT_EQ(RestClass::sentCodes().count(9), reports + 1);
    FR36_Parameter rec = RestClass::lastParameter(9).value<FR36_Parameter>();
    EXPECT_EQ(rec.field[0], "0");
    EXPECT_EQ(rec.field[1], "1001");

    // The menu closed, the card again: refused, the door stays shut.
    mw->SendCommand(MQ_GUI_MENU_CLOSE, 1, 0);
    mw->changeWindow("stayWindow");
    gt::pump(500);
    double t0 = tt::nowMono();
    ASSERT_EQ(board.act({"card", "A1B2C3D4"}), 0);
    gt::pump(2000);
    EXPECT_TRUE(relay(1, t0).empty()) << "no door pulse for a deleted card";
    EXPECT_NE(active(), "recognizeWindow");
    board.act({"card-off"});
}

}  // namespace
