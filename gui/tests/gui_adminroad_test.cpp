// End to end on a simulated board: the real term_main and the screen program.
// The administrator's road: the password, the menu flag term_main keeps while
// the menu is open, the event log of 92 rows paged from term_main's database,
// and a face row whose thumbnail opens.
#include "../../main/tests/logfixture.h"
#include "../../main/tests/roads.h"

#include <QDir>
#include <QImage>
#include <QTest>
#include <QTextDocumentFragment>

#include "guitest.h"
#include "info_loglist.h"
#include "infologitem.h"
#include "mainwindow.h"
#include "textedit.h"
#include "widgetbutton.h"
#include "windowform.h"

using namespace std::chrono_literals;

namespace {

class GuiAdminRoad : public peers::ScreenRoad {
  protected:
    void TearDown() override {
        ScreenRoad::TearDown();
        if (shm)
            shmdt(shm);
    }
    QWidget *child(const char *screen, const char *name) {
        WindowForm *w = mw->getWindow(screen);
        return w ? w->findChild<QWidget *>(name) : nullptr;
    }
    bool tapIn(const char *screen, const char *parent, const char *name) {
        QWidget *p = child(screen, parent);
        return p && gt::tap(p->findChild<QWidget *>(name));
    }
    QList<InfoLogItem *> rows() {
        return mw->getWindow("info_logListWindow")->findChildren<InfoLogItem *>("InfoLogItem");
    }
    int menuFlag() { return shm ? (int)peers::common(shm)->userMenuStatus : -1; }

    uint8_t *shm = nullptr;
};

TEST_F(GuiAdminRoad, PasswordMenuFlagAndAPagedLogWithAFaceThumbnail) {
    peers::writeSettings(board, nullptr);
    std::vector<logfix::Row> log;
    for (int i = 0; i < 92; i++) {
        logfix::Row r;
        char t[32];
        snprintf(t, sizeof t, "2026-03-10 08:%02d:%02d", i / 60, i % 60);
        r.regtime = t;
        r.uid = std::to_string(1000 + i);
        log.push_back(r);
    }
    // The newest event: a face match with its thumbnail.
    log.back().matching = 2;
    log.back().thumb = "20260310/08/0131.jpg";
    log.back().status = LOG_STATUS_PHOTO;
    logfix::writeLog(board, log);
    QString thumbDir = board.path("/mnt/data/thumb/20260310/08").c_str();
    QDir().mkpath(thumbDir);
    QImage photo(40, 52, QImage::Format_RGB32);
    photo.fill(Qt::green);
    ASSERT_TRUE(photo.save(thumbDir + "/0131.jpg", "JPEG"));

    ASSERT_NO_FATAL_FAILURE(startDaemons(peers::ROAD_MAIN_ONLY));
    shm = peers::sharedBlock();
    ASSERT_NE(shm, nullptr);
    ASSERT_NO_FATAL_FAILURE(openWindow());
    uint8_t menu[GuiRec::REC_MENU_SIZE];
    ASSERT_TRUE(gt::waitUntil([&] {
        mw->GetGuiMenu(menu);
        return menu[GuiRec::MENU_PASSWORD] != 0;
    }, 10000)) << "term_main's settings snapshot";
    const QString password = QString::fromLatin1((const char *)menu + GuiRec::MENU_PASSWORD,
                                                 (int)strnlen((const char *)menu + GuiRec::MENU_PASSWORD, 11));

    // A wrong password keeps the screen; the stored one opens the menu, and
    // term_main holds the menu as open.
    ASSERT_EQ(mw->changeWindow("InputAdminPassword"), 0);
    auto *field = qobject_cast<QLineEdit *>(child("InputAdminPassword", "uid"));
    ASSERT_NE(field, nullptr);
    field->setText(password + "9");
    ASSERT_TRUE(tapIn("InputAdminPassword", "top_depth", "btn1_layout"));
    EXPECT_EQ(active(), "InputAdminPassword");
    gt::pump(1100);  // the bar takes no second touch within a second
    field->setText(password);
    ASSERT_TRUE(tapIn("InputAdminPassword", "top_depth", "btn1_layout"));
    ASSERT_TRUE(gt::waitUntil([&] { return active() == "ktrMenuWindow"; }, 3000))
        << active().toStdString();
    EXPECT_TRUE(gt::waitUntil([&] { return menuFlag() == 1; }, 5000)) << main.output();

    // The user menu's log row, the search: term_main counts 92 and pages them.
    ASSERT_TRUE(gt::tap(child("ktrMenuWindow", "Button_User")));
    ASSERT_TRUE(gt::waitUntil([&] { return active() == "userMenuWindow"; }, 3000));
    ASSERT_TRUE(gt::tap(child("userMenuWindow", "logButton")));
    ASSERT_TRUE(gt::waitUntil([&] { return active() == "info_logSearchWindow"; }, 3000));
    ASSERT_TRUE(tapIn("info_logSearchWindow", "top_depth", "btn1_layout"));
    ASSERT_TRUE(gt::waitUntil([&] { return active() == "info_logListWindow"; }, 8000)) << main.output();
    auto *list = qobject_cast<Info_logList *>(mw->getWindow("info_logListWindow"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(gt::waitUntil([&] { return rows().size() == 30 && !list->isWaiting(); }, 8000)) << rows().size();
    for (int page = 0; page < 4 && rows().size() < 92; page++) {
        ASSERT_TRUE(tapIn("info_logListWindow", "center", "jump_bottom"));
        ASSERT_TRUE(gt::waitUntil([&] { return !list->isWaiting(); }, 8000));
    }
    EXPECT_EQ(rows().size(), 92);

    // The face row: its photo opens over the list.
    InfoLogItem *face = nullptr;
    for (InfoLogItem *r : rows())
        if (QTextDocumentFragment::fromHtml(r->thumbnail->text()).toPlainText() ==
            QTextDocumentFragment::fromHtml(mw->getScript("Info_withPhoto").script).toPlainText())
            face = r;
    ASSERT_NE(face, nullptr) << "no row with a photo";
    EXPECT_EQ(face->getThumbPath(), "20260310/08/0131.jpg");
    // The newest row heads the list: back to its top, then a touch on it.
    ASSERT_TRUE(tapIn("info_logListWindow", "center", "jump_top"));
    gt::pump(300);
    ASSERT_TRUE(gt::tap(face->widget));
    QWidget *layer = child("info_logListWindow", "showThumbLayer");
    ASSERT_TRUE(gt::waitUntil([&] { return layer->isVisible(); }, 3000));
    auto *view = qobject_cast<QLabel *>(child("info_logListWindow", "pictureView"));
    EXPECT_EQ(view->pixmap(Qt::ReturnByValue).size(), QSize(40, 52));
    gt::screenshot(mw, "adminroad_faceThumbnail");
    for (const QString &fault : gt::screenFaults(mw))
        ADD_FAILURE() << qPrintable(fault);

    // Back to standby: the menu is closed at term_main too.
    mw->changeWindow("stayWindow");
    EXPECT_TRUE(gt::waitUntil([&] { return menuFlag() == 0; }, 5000)) << main.output();
}

}  // namespace
