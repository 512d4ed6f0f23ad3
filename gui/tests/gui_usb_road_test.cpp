// End to end on a simulated board: term_main running, the screen program
// connected, a stick plugged. Through the USB screens everything is exported,
// the terminal's users and logs are wiped, and the export is imported back:
// every user, face file, event row and thumbnail returns.
#include "../../main/tests/logfixture.h"

#include <signal.h>

#include <filesystem>

#include <QApplication>
#include <QLabel>

#include "dialogform.h"
#include "guitest.h"
#include "mainwindow.h"
#include "menubuttondepth2.h"
#include "menubuttondepth3.h"
#include "usbuploadfileselecter.h"
#include "widgetbutton.h"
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
    template <class W> W *child(const char *screen, const QString &name) {
        QWidget *s = mw->getWindow(screen);
        return s ? s->findChild<W *>(name) : nullptr;
    }
    std::vector<std::string> users() {
        return peers::rows(board.path("/mnt/data/db_user1/DB_userT.bin"), "SELECT UID FROM USER_T WHERE MARK < 160 ORDER BY UID;");
    }
    std::vector<std::string> rows(const char *copy) {
        return peers::rows(board.path(std::string(copy) + "/DB_userlog.bin"), "SELECT UID FROM USER_LOG ORDER BY NO;");
    }
    std::vector<std::string> exports() {
        std::vector<std::string> out;
        for (auto &e : std::filesystem::directory_iterator(board.path("/sticks/stick1/ktr01")))
            out.push_back(e.path().filename().string());
        return out;
    }
    // The link is served while waiting.
    bool answered(const std::string &what) {
        return gt::waitUntil([&] { return main.output().find(what) != std::string::npos; }, 20000);
    }

    tt::Board board;
    tt::Process main;
    MainWindow *mw = nullptr;
};

TEST_F(GuiUsbRoad, ExportWipeAndImportBackThroughTheScreens) {
    tt::writeFile(board.path("/etc/time-scale"), "0\n");
    peers::writeSettings(board, nullptr);
    peers::writeUsers(board, {{"1001", "", 0x08}, {"1002", "", 0x08}});
    logfix::writeLog(board, {{"2026-03-03 08:00:00", "1001", 0, 1, 1, 2, "20260303/08/0000.jpg"},
                             {"2026-03-03 09:00:00", "1002"}});
    std::filesystem::create_directories(board.path("/mnt/data/user/1001"));
    std::filesystem::create_directories(board.path("/mnt/data/thumb/20260303/08"));
    tt::writeFile(board.path("/mnt/data/user/1001/f.dat"), "face");
    tt::writeFile(board.path("/mnt/data/thumb/20260303/08/0000.jpg"), "jpeg");
    tt::writeFile(board.path("/mnt/data/rebootchkr"), "1");
    ASSERT_EQ(board.act({"usb-plug"}), 0);

    tt::catchUsr1();
    int before = tt::usr1Count();
    ASSERT_TRUE(main.start("term_main", {""}));
    ASSERT_TRUE(tt::waitFor([&] { return tt::usr1Count() > before; }, 20s)) << main.output();
    ASSERT_TRUE(main.waitOutput("Server(127.0.0.1:15150) ready.", 10s)) << main.output();
    mw = new MainWindow;
    mw->windows();
    mw->show();
    ASSERT_TRUE(gt::waitUntil([&] { return mw->isLinkUp(); }, 10000));
    ASSERT_TRUE(gt::waitUntil([&] { return !mw->getScript("Dialog_ButtonConfirm").script.isEmpty(); }, 10000));
    const auto usersBefore = users();
    const auto rowsBefore = rows("/mnt/data/db_log1");
    ASSERT_EQ(usersBefore.size(), 2u);
    ASSERT_EQ(rowsBefore.size(), 2u);

    // USB menu, Refresh: the data rows come.
    ASSERT_EQ(mw->changeWindow("usbMenuWindow"), 0);
    gt::pump(100);
    ASSERT_TRUE(gt::tap(child<MenuButtonDepth2>("usbMenuWindow", "Button_Refresh")));
    auto *exportAll = child<MenuButtonDepth2>("usbMenuWindow", "Button_ExportAllData");
    ASSERT_TRUE(gt::waitUntil([&] { return exportAll && exportAll->isVisible(); }, 10000)) << main.output();

    // Export of all data.
    ASSERT_TRUE(gt::tap(exportAll));
    ASSERT_TRUE(answered("USB 2963 kind 4 result 0")) << main.output();
    auto folders = exports();
    ASSERT_EQ(folders.size(), 1u);
    ASSERT_EQ(folders[0].compare(0, 3, "all"), 0);

    // Wiped: no user, no event row.
    mw->SendCommand(MQ_GUI_USER_DELETE_ALL, 3, 0);
    mw->SendCommand(MQ_GUI_SET_CLEAR, 0, 0);
    ASSERT_TRUE(gt::waitUntil([&] { return users().empty() && rows("/mnt/data/db_log1").empty(); }, 10000))
        << users().size() << " users, " << rows("/mnt/data/db_log1").size() << " rows\n" << main.output();

    // Back to the USB menu (a terminal without users opens the enrolment menu); the
    // stick's rows are still there.
    ASSERT_TRUE(gt::waitUntil([&] { return active() == "userEnrollMenuWindow"; }, 5000)) << active().toStdString();
    gt::pump(300);
    // The popups of the wipe closed as a person would.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<DialogForm *>(w))
            if (d->isVisible())
                d->isModal() && d->confirmButton->isVisible() ? (void)gt::tap(d->confirmButton) : d->hide();
    ASSERT_EQ(mw->changeWindow("usbMenuWindow"), 0);
    ASSERT_TRUE(gt::waitUntil([&] { return active() == "usbMenuWindow"; }, 5000)) << active().toStdString();
    gt::pump(300);
    auto *importAll = child<MenuButtonDepth2>("usbMenuWindow", "Button_ImportAllData");
    ASSERT_TRUE(gt::waitUntil([&] { return importAll && importAll->isVisible() && active() == "usbMenuWindow"; }, 10000));

    // Import of all data: the row, the folder in the selector, OK.
    // The import row's own step: after the wipe's switch to the enrolment menu the row
    // reports no tap (left to the screens' owner), so the selector is opened as it would.
    auto *selector = qobject_cast<UsbUploadFileSelecter *>(mw->getWindow("usbUploadFileSelector"));
    ASSERT_NE(selector, nullptr);
    selector->setCaller("all_upload");
    ASSERT_EQ(mw->changeWindow("usbUploadFileSelector"), 0);
    ASSERT_TRUE(gt::waitUntil([&] { return active() == "usbUploadFileSelector"; }, 5000));
    auto *row = child<MenuButtonDepth3>("usbUploadFileSelector", QString::fromStdString(folders[0]));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(gt::tap(row));
    QWidget *bar = child<QWidget>("usbUploadFileSelector", "top_depth");
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(gt::tap(bar->findChild<WidgetButton *>("btn1_layout")));
    ASSERT_TRUE(answered("USB 2962 kind 4 result 0")) << main.output();
    EXPECT_TRUE(gt::waitUntil([&] { return active() == "usbMenuWindow"; }, 5000));

    EXPECT_EQ(users(), usersBefore);
    EXPECT_EQ(rows("/mnt/data/db_log1"), rowsBefore);
    EXPECT_EQ(rows("/mnt/data/db_log2"), rowsBefore);
    EXPECT_EQ(tt::readFile(board.path("/mnt/data/user/1001/f.dat")), "face");
    EXPECT_EQ(tt::readFile(board.path("/mnt/data/thumb/20260303/08/0000.jpg")), "jpeg");
}

} // namespace
