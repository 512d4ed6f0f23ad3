// End to end on a simulated board: the real term_main and the screen program.
// The USB menu with a stick in: the rows come with term_main's answer, and a
// settings export lands on the stick and ends in the transfer's popup.
#include "../../main/tests/linkpeers.h"

#include <signal.h>

#include <filesystem>

#include <QApplication>
#include <QTextDocumentFragment>

#include "dialogform.h"
#include "guitest.h"
#include "mainwindow.h"
#include "menubuttondepth2.h"
#include "windowform.h"

using namespace std::chrono_literals;

namespace {

class GuiUsbRoad : public ::testing::Test {
  protected:
    void SetUp() override { gt::app(); }
    void TearDown() override {
        delete mw;
        if (main.running()) {
            main.signal(SIGINT);
            main.wait(10s);
        }
    }
    QString active() { return mw->getActivateWindowForm() ? mw->getActivateWindowForm()->getTitle() : QString(); }
    MenuButtonDepth2 *row(const char *key) {
        return mw->getWindow("usbMenuWindow")->findChild<MenuButtonDepth2 *>(key);
    }
    QString plain(const QString &html) { return QTextDocumentFragment::fromHtml(html).toPlainText(); }
    bool popupWith(const char *key) {
        QString t = plain(mw->getScript(key).script);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<DialogForm *>(w))
                if (d->isVisible() && plain(d->infoText->text()) == t)
                    return true;
        return false;
    }
    // Files below the stick's export folder.
    int filesOnStick() {
        std::error_code ec;
        int n = 0;
        std::string top = board.path("/sticks/stick1/ktr01");
        for (auto it = std::filesystem::recursive_directory_iterator(top, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            n += it->is_regular_file();
        return n;
    }

    tt::Board board;
    tt::Process main;
    MainWindow *mw = nullptr;
};

TEST_F(GuiUsbRoad, StickRowsAndASettingsExportLandingOnTheStick) {
    peers::writeSettings(board, nullptr);
    tt::writeFile(board.path("/mnt/data/rebootchkr"), "1");
    tt::catchUsr1();
    int before = tt::usr1Count();
    ASSERT_TRUE(main.start("term_main", {""}));
    ASSERT_TRUE(tt::waitFor([&] { return tt::usr1Count() > before; }, 20s)) << main.output();
    ASSERT_TRUE(main.waitOutput("Server(127.0.0.1:15150) ready.", 10s)) << main.output();
    mw = new MainWindow;
    mw->windows();
    mw->show();
    ASSERT_TRUE(gt::waitUntil([&] { return mw->isLinkUp(); }, 10000));
    ASSERT_TRUE(gt::waitUntil([&] { return !mw->getScript("Dialog_ButtonConfirm").script.isEmpty(); }, 10000))
        << main.output();
    ASSERT_EQ(board.act({"usb-plug"}), 0);
    int before_files = filesOnStick();

    // The menu asks term_main for the stick; its answer shows the data rows.
    ASSERT_EQ(mw->changeWindow("usbMenuWindow"), 0);
    MenuButtonDepth2 *exportSettings = row("Button_ExportSettingData");
    ASSERT_NE(exportSettings, nullptr);
    if (!gt::waitUntil([&] { return exportSettings->isVisible(); }, 10000)) {
        ASSERT_TRUE(gt::tap(row("Button_Refresh")));
        ASSERT_TRUE(gt::waitUntil([&] { return exportSettings->isVisible(); }, 10000)) << main.output();
    }
    gt::screenshot(mw, "usbroad_rows");
    for (const QString &fault : gt::screenFaults(mw))
        ADD_FAILURE() << qPrintable(fault);
    gt::waitUntil([&] { return !popupWith("ListItem_ReadingUSB"); }, 8000);

    // The settings export: the file lands on the stick, the transfer's popup says so.
    ASSERT_TRUE(gt::tap(exportSettings));
    ASSERT_TRUE(gt::waitUntil([&] { return popupWith("ListItem_TransmissionComplete"); }, 15000)) << main.output();
    EXPECT_GT(filesOnStick(), before_files);
    gt::screenshot(mw, "usbroad_exported");
    for (const QString &fault : gt::screenFaults(mw))
        ADD_FAILURE() << qPrintable(fault);
    EXPECT_EQ(active(), "usbMenuWindow");
}

}  // namespace
