// End to end on a simulated board: the real term_main and the screen program,
// a stick plugged. Through the USB screens, tapped as a person would:
// - the rows come with term_main's answer and a settings export lands on the
//   stick and ends in the transfer's popup;
// - everything is exported, the terminal's users and logs are wiped, and the
//   export is imported back: every user, face file, event row and thumbnail
//   returns;
// - a signed firmware bundle on the stick is installed; the same bundle
//   without its signature, or with a wrong one, is refused with nothing
//   installed.
// The wait and progress popups are never on the screen together.
#include "../../main/tests/logfixture.h"
#include "../../main/tests/roads.h"

#include <filesystem>
#include <functional>

#include <QApplication>
#include <QLabel>
#include <QTextDocumentFragment>

#include "dialogform.h"
#include "guitest.h"
#include "mainwindow.h"
#include "menubuttondepth2.h"
#include "menubuttondepth3.h"
#include "widgetbutton.h"
#include "windowform.h"

using namespace std::chrono_literals;

namespace {

// Counts the shows of the USB menu's progress popup.
class PopupWatch : public QObject {
  public:
    int progressShows = 0;

  protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::Show && o->isWidgetType() && o->objectName() == "usbProgressPopup")
            progressShows++;
        return false;
    }
};

class GuiUsbRoad : public peers::ScreenRoad {
  protected:
    void SetUp() override {
        ScreenRoad::SetUp();
        qApp->installEventFilter(&watch);
    }
    void TearDown() override {
        qApp->removeEventFilter(&watch);
        ScreenRoad::TearDown();
    }
    int sh(const std::string &line) { return std::system(line.c_str()); }
    template <class W> W *child(const char *screen, const QString &name) {
        QWidget *s = mw->getWindow(screen);
        return s ? s->findChild<W *>(name) : nullptr;
    }
    MenuButtonDepth2 *row(const char *key) { return child<MenuButtonDepth2>("usbMenuWindow", key); }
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
    std::vector<std::string> users() {
        return peers::rows(board.path("/mnt/data/db_user1/DB_userT.bin"), "SELECT UID FROM USER_T WHERE MARK < 160 ORDER BY UID;");
    }
    std::vector<std::string> rows(const char *copy) {
        return peers::rows(board.path(std::string(copy) + "/DB_userlog.bin"), "SELECT UID FROM USER_LOG ORDER BY NO;");
    }
    std::vector<std::string> exports() {
        std::vector<std::string> out;
        for (auto &e : std::filesystem::directory_iterator(board.path("/sticks/stick1/ktr01")))
            if (e.path().filename() != "fw")
                out.push_back(e.path().filename().string());
        return out;
    }
    // The link is served while waiting.
    bool answered(const std::string &what) {
        return gt::waitUntil([&] { return main.output().find(what) != std::string::npos; }, 20000);
    }
    // term_main on the settings the case wrote, the window linked.
    void start() { ASSERT_NO_FATAL_FAILURE(startRoad(nullptr, peers::ROAD_MAIN_ONLY)); }
    // The USB menu, Refresh until term_main's answer shows the data rows.
    void openUsbMenu() {
        ASSERT_EQ(mw->changeWindow("usbMenuWindow"), 0);
        MenuButtonDepth2 *exportAll = row("Button_ExportAllData");
        ASSERT_NE(exportAll, nullptr);
        ASSERT_TRUE(gt::waitUntil([&] { return active() == "usbMenuWindow"; }, 5000)) << active().toStdString();
        gt::pump(100);
        ASSERT_TRUE(gt::reveal(row("Button_Refresh")));
        ASSERT_TRUE(gt::tap(row("Button_Refresh")));
        ASSERT_TRUE(gt::waitUntil([&] { return exportAll->isVisible(); }, 10000)) << main.output();
        gt::waitUntil([&] { return !popupWith("ListItem_ReadingUSB"); }, 8000);
    }
    // A selector row by its file name, then OK in the title bar.
    void chooseAndConfirm(const QString &name) {
        auto *r = child<MenuButtonDepth3>("usbUploadFileSelector", name);
        ASSERT_NE(r, nullptr) << name.toStdString();
        ASSERT_TRUE(gt::reveal(r));
        ASSERT_TRUE(gt::tap(r));
        QWidget *bar = child<QWidget>("usbUploadFileSelector", "top_depth");
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(gt::tap(bar->findChild<WidgetButton *>("btn1_layout")));
    }

    PopupWatch watch;
};

TEST_F(GuiUsbRoad, StickRowsAndASettingsExportLandingOnTheStick) {
    peers::writeSettings(board, nullptr);
    ASSERT_NO_FATAL_FAILURE(start());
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
    ASSERT_EQ(board.act({"usb-plug"}), 0);
    ASSERT_NO_FATAL_FAILURE(start());
    const auto usersBefore = users();
    const auto rowsBefore = rows("/mnt/data/db_log1");
    ASSERT_EQ(usersBefore.size(), 2u);
    ASSERT_EQ(rowsBefore.size(), 2u);

    // USB menu, Refresh: the data rows come.
    ASSERT_NO_FATAL_FAILURE(openUsbMenu());

    // Export of all data.
    ASSERT_TRUE(gt::tap(row("Button_ExportAllData")));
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
    auto *importAll = row("Button_ImportAllData");
    ASSERT_TRUE(gt::waitUntil([&] { return importAll && importAll->isVisible() && active() == "usbMenuWindow"; }, 10000));

    // Import of all data: the row, the folder in the selector, OK.
    ASSERT_TRUE(gt::reveal(importAll));
    ASSERT_TRUE(gt::tap(importAll));
    ASSERT_TRUE(gt::waitUntil([&] { return active() == "usbUploadFileSelector"; }, 5000)) << active().toStdString();
    ASSERT_NO_FATAL_FAILURE(chooseAndConfirm(QString::fromStdString(folders[0])));
    ASSERT_TRUE(answered("USB 2962 kind 4 result 0")) << main.output();
    EXPECT_TRUE(gt::waitUntil([&] { return active() == "usbMenuWindow"; }, 5000));

    EXPECT_EQ(users(), usersBefore);
    EXPECT_EQ(rows("/mnt/data/db_log1"), rowsBefore);
    EXPECT_EQ(rows("/mnt/data/db_log2"), rowsBefore);
    EXPECT_EQ(tt::readFile(board.path("/mnt/data/user/1001/f.dat")), "face");
    EXPECT_EQ(tt::readFile(board.path("/mnt/data/thumb/20260303/08/0000.jpg")), "jpeg");
}

// The firmware folder of the stick holds the bundle; its .sig is made with the
// board's test key (whose public half term_main checks against).
class GuiUsbFirmwareRoad : public GuiUsbRoad {
  protected:
    std::string fw(const std::string &f = "") { return board.path("/sticks/stick1/ktr01/fw") + (f.empty() ? "" : "/" + f); }
    void bundle() {
        std::string s = board.path("/tmp/tree");
        ASSERT_EQ(sh("rm -rf " + s + " " + fw() + " && mkdir -p " + s + "/app " + fw() + " && echo b > " + s +
                     "/app/run && tar -cjf " + fw("ktr01.tar.bz2") + " -C " + s + " ."),
                  0);
    }
    void sign(const std::string &key) {
        ASSERT_EQ(sh(tt::sourceDir() + "/scripts/sign-firmware.sh " + fw("ktr01.tar.bz2") + " " + key), 0);
    }
    // The firmware row, the "fw" folder, OK (the folder's own listing).
    void upgradeFromTheStick() {
        ASSERT_TRUE(gt::reveal(row("Button_UsbFwUpgrade")));
        ASSERT_TRUE(gt::tap(row("Button_UsbFwUpgrade")));
        ASSERT_TRUE(gt::waitUntil([&] { return active() == "usbUploadFileSelector"; }, 5000)) << active().toStdString();
        auto *folder = child<MenuButtonDepth3>("usbUploadFileSelector", "fw");
        ASSERT_NE(folder, nullptr);
        ASSERT_TRUE(gt::reveal(folder));
        ASSERT_TRUE(gt::tap(folder));
        // The firmware folder's files as the stick holds them.
        ASSERT_TRUE(gt::waitUntil([&] { return child<MenuButtonDepth3>("usbUploadFileSelector", "ktr01.tar.bz2"); }, 3000));
        gt::screenshot(mw, "usbroad_firmwareFolder");
        for (const QString &fault : gt::screenFaults(mw))
            ADD_FAILURE() << qPrintable(fault);
        QWidget *bar = child<QWidget>("usbUploadFileSelector", "top_depth");
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(gt::tap(bar->findChild<WidgetButton *>("btn1_layout")));
        ASSERT_TRUE(gt::waitUntil([&] { return active() == "usbMenuWindow"; }, 5000)) << active().toStdString();
    }
    bool installed() {
        return tt::fileExists(board.path("/fw/ktr01.tar.bz2")) || tt::fileExists(board.path("/tmp/app/run"));
    }
};

TEST_F(GuiUsbFirmwareRoad, SignedBundleIsInstalled) {
    tt::writeFile(board.path("/etc/time-scale"), "0\n");
    peers::writeSettings(board, nullptr);
    ASSERT_NO_FATAL_FAILURE(bundle());
    ASSERT_NO_FATAL_FAILURE(sign(board.path("/etc/firmware-test.key")));
    ASSERT_EQ(board.act({"usb-plug"}), 0);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(openUsbMenu());
    ASSERT_NO_FATAL_FAILURE(upgradeFromTheStick());

    ASSERT_TRUE(gt::waitUntil([&] { return popupWith("ListItem_FwRestart"); }, 30000)) << main.output();
    EXPECT_FALSE(popupWith("ListItem_FwUpgradeFailed"));
    EXPECT_GT(watch.progressShows, 0) << "the upgrade's progress popup";
    auto *progress = mw->getWindow("usbMenuWindow")->findChild<DialogForm *>("usbProgressPopup");
    EXPECT_TRUE(!progress || !progress->isVisible());
    EXPECT_EQ(tt::readFile(board.path("/fw/ktr01.tar.bz2")), tt::readFile(fw("ktr01.tar.bz2")));
    EXPECT_EQ(tt::readFile(board.path("/tmp/app/run")), "b\n");
    std::vector<std::string> log;
    ASSERT_TRUE(tt::waitFor([&] {
        log = peers::rows(logfix::ctrlLog(board), "SELECT ACTION || ' ' || ETC FROM T_CTRL_LOG ORDER BY NO;");
        return std::find(log.begin(), log.end(), "3 f/w upgrade done. reboot") != log.end();
    }, 10s)) << main.output();
    gt::screenshot(mw, "usbroad_firmwareInstalled");
    for (const QString &fault : gt::screenFaults(mw))
        ADD_FAILURE() << qPrintable(fault);
}

TEST_F(GuiUsbFirmwareRoad, BundleWithoutOrWithAWrongSignatureIsRefused) {
    tt::writeFile(board.path("/etc/time-scale"), "0\n");
    peers::writeSettings(board, nullptr);
    ASSERT_EQ(board.act({"usb-plug"}), 0);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(openUsbMenu());
    struct Case {
        const char *name;
        std::function<void()> make;
    } cases[] = {
        {"no .sig", [&] { ASSERT_NO_FATAL_FAILURE(bundle()); }},
        {"a .sig of another key", [&] {
             ASSERT_NO_FATAL_FAILURE(bundle());
             std::string k = board.path("/tmp/other.key");
             ASSERT_EQ(sh("openssl genpkey -algorithm ed25519 -out " + k + " 2>/dev/null"), 0);
             ASSERT_NO_FATAL_FAILURE(sign(k));
         }},
        {"a .sig of another file", [&] {
             ASSERT_NO_FATAL_FAILURE(bundle());
             ASSERT_NO_FATAL_FAILURE(sign(board.path("/etc/firmware-test.key")));
             tt::writeFile(fw("ktr01.tar.bz2"), tt::readFile(fw("ktr01.tar.bz2")) + "x");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(c.make());
        ASSERT_TRUE(gt::waitUntil([&] { return !popupWith("ListItem_FwUpgradeFailed"); }, 8000));
        size_t seen = main.output().size();
        ASSERT_NO_FATAL_FAILURE(upgradeFromTheStick());
        EXPECT_TRUE(gt::waitUntil([&] { return popupWith("ListItem_FwUpgradeFailed"); }, 15000))
            << main.output().substr(seen);
        gt::screenshot(mw, "usbroad_firmwareRefused");
        for (const QString &fault : gt::screenFaults(mw))
            ADD_FAILURE() << qPrintable(fault);
        EXPECT_FALSE(popupWith("ListItem_FwRestart"));
        EXPECT_FALSE(installed());
        EXPECT_TRUE(board.traceTimes("watchdog arm 1", 0).empty());
        EXPECT_EQ(active(), "usbMenuWindow");
    }
    // Refused at the start: the terminal does not restart.
    gt::pump(1000);
    EXPECT_FALSE(popupWith("ListItem_FwRestart"));
    EXPECT_TRUE(main.running());
}

} // namespace
