// MainWindow's own state: the window, the screen registry and switching, the
// small helpers, the idle timer and the platform set-up.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/time.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include "capi.h"
#include "factorymenu.h"
#include "boardpath.h"
#include "guitest.h"
#include "mainwindow.h"
#include "testsupport.h"
#include "touchkeyform.h"
#include "windowform.h"

using gt::FakeMain;
using gt::frame;

namespace {

class GuiShell : public ::testing::Test {
  protected:
    void SetUp() override {
        gt::app();
        tt::writeFile(board.path("/mnt/data/rebootchkr"), "1");
        mw = new MainWindow;
        mw->windows();
        mw->show();
        gt::pump(50);
    }
    void TearDown() override { delete mw; }
    QString active() { return mw->getActivateWindowForm() ? mw->getActivateWindowForm()->getTitle() : QString(); }
    int visibleScreens() {
        int n = 0;
        for (WindowForm *w : mw->windows())
            n += w->isVisible();
        return n;
    }
    tt::Board board;
    MainWindow *mw = nullptr;
};

TEST_F(GuiShell, WindowIsFixedAt480x800) {
    EXPECT_EQ(mw->objectName(), "MainWindow");
    EXPECT_EQ(mw->size(), QSize(480, 800));
    EXPECT_EQ(mw->minimumSize(), QSize(480, 800));
    EXPECT_EQ(mw->maximumSize(), QSize(480, 800));
    mw->resize(600, 900);
    gt::pump(50);
    EXPECT_EQ(mw->size(), QSize(480, 800));
    EXPECT_EQ(mw->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    gt::screenshot(mw, "shell_standby");
}

TEST_F(GuiShell, RegistryHoldsEveryScreenOnceInOrder) {
    QList<WindowForm *> list = mw->windows();
    ASSERT_EQ(list.size(), 67);
    EXPECT_EQ(list[0]->getTitle(), "bootWindow");
    EXPECT_EQ(list[1]->getTitle(), "stayWindow");
    EXPECT_EQ(list[31]->getTitle(), "recognizeWindow");
    EXPECT_EQ(list[44]->getTitle(), "factoryMenuWindow");
    EXPECT_EQ(list[66]->getTitle(), "InputDestinationForm");
    QSet<QString> titles;
    for (WindowForm *w : list)
        titles.insert(w->getTitle());
    EXPECT_EQ(titles.size(), 67);
    EXPECT_EQ(mw->getWindow("nosuchWindow"), nullptr);
}

// Every screen by title and class, in the order the registry builds them.
TEST_F(GuiShell, RegistryOrderTitlesAndClasses) {
    const std::vector<std::pair<const char *, const char *>> expected = {
        {"bootWindow", "BootingForm"},
        {"stayWindow", "StayWindow"},
        {"liveWindow", "LiveView"},
        {"ktrMenuWindow", "KtrMenuForm"},
        {"usbMenuWindow", "UsbMenu"},
        {"networkMenuWindow", "NetworkMenuForm"},
        {"pingWindow", "PingTestWindow"},
        {"tcpIpWindow", "TCP_Window"},
        {"ddnsWindow", "ddns_window"},
        {"enviWindow", "environment"},
        {"enviFaceWindow", "EnviFaceRecog"},
        {"enviScreenWindow", "enviScreen"},
        {"enviScreen_StayWindow", "EnviScreen_StayView"},
        {"enviscreen_imageselect", "EnviScreen_ImageSelect"},
        {"enviSoundWindow", "enviSound"},
        {"enviSound_Alarm", "EnviSound_Alarm"},
        {"enviSound_RecogFail", "EnviSound_RecogFail"},
        {"usbUploadFileSelector", "UsbUploadFileSelecter"},
        {"userMenuWindow", "UserMenuForm"},
        {"workMenuWindow", "workWindow"},
        {"foodMenuWindow", "FoodWindow"},
        {"userEnrollMenuWindow", "UserEnroll"},
        {"userEnroll_qualWindow", "UserEnroll_Qualification"},
        {"userEnroll_cardTagWindow", "UserEnroll_CardTag"},
        {"userEnroll_reCardTagWindow", "UserEnroll_ReCardTag"},
        {"setupDefaultWindow", "SetupDefault"},
        {"setupMenuWindow", "SetupMenu"},
        {"userEnroll_IDWindow", "UserEnroll_ID"},
        {"userEnroll_FaceWindow", "UserEnroll_Face"},
        {"info_readerWindow", "Info_ReaderWindow"},
        {"info_conWindow", "info_conWindow"},
        {"recognizeWindow", "RecognizeWindow"},
        {"inputSubWindow", "InputSub"},
        {"user_searchWindow", "UserSearch"},
        {"userSearch_cardWindow", "UserSearch_Card"},
        {"userSearch_faceWindow", "UserSearch_Face"},
        {"userSearch_idWindow", "UserSearch_ID"},
        {"userSearch_InfoWindow", "UserSearch_userInfo"},
        {"userGroupInfoWindow", "UserGroupInfo"},
        {"info_logSearchWindow", "Info_LogSearch"},
        {"userInfo_uploadWindow", "UserInfoUpload"},
        {"info_logListWindow", "Info_logList"},
        {"info_keyDataWindow", "Info_KeyDataWindow"},
        {"UsbOutLogWindow", "UsbOutLogDate"},
        {"factoryMenuWindow", "FactoryMenu"},
        {"f_pwrTestWindow", "f_pwrTest"},
        {"f_lcdTestWindow", "f_lcdTest"},
        {"f_lcdTouchTestWindow", "f_lcd_touchTest"},
        {"f_lcdPixelTestWindow", "f_lcd_pixelTest"},
        {"f_soundTestWindow", "f_soundTest"},
        {"f_ledTestWindow", "f_ledTest"},
        {"f_ioTestWindow", "f_ioTest"},
        {"f_tofTestWindow", "f_tofTest"},
        {"f_lightTestWindow", "f_lightTest"},
        {"f_netTestWindow", "f_netTest"},
        {"f_camTestWindow", "f_camTest"},
        {"f_cardTestWindow", "f_cardTest"},
        {"f_verTestWindow", "f_verTest"},
        {"f_rtcTestWindow", "f_rtcTest"},
        {"f_macRegTestWindow", "f_macRegTest"},
        {"f_memoryTestWindow", "f_memoryTest"},
        {"upgradingWindow", "upgradingWindow"},
        {"cloudWindow", "Cloud_Window"},
        {"InputAdminPassword", "InputAdminPassword"},
        {"colorTestWindow", "ColorTestForm"},
        {"setupRegistModeWindow", "SetupRegistModeForm"},
        {"InputDestinationForm", "InputDestination"},
    };
    QList<WindowForm *> list = mw->windows();
    ASSERT_EQ((size_t)list.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(list[(int)i]->getTitle(), expected[i].first);
        EXPECT_STREQ(list[(int)i]->metaObject()->className(), expected[i].second);
        EXPECT_EQ(list[(int)i]->parentWidget(), mw);
        EXPECT_EQ(mw->getWindow(expected[i].first), list[(int)i]);
    }
}

TEST_F(GuiShell, ChangeWindowResults) {
    ASSERT_EQ(active(), "stayWindow");
    int changes = 0;
    QObject::connect(mw, &MainWindow::signal_changeWindow, [&] { changes++; });
    struct Step {
        const char *title;
        int result;
        const char *after;
    } steps[] = {
        {"stayWindow", -1, "stayWindow"},
        {"nosuchWindow", 1, "stayWindow"},
        {"liveWindow", 0, "liveWindow"},
        {"setupMenuWindow", 0, "setupMenuWindow"},
        {"setupMenuWindow", -1, "setupMenuWindow"},
    };
    int expectChanges = 0;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.title);
        EXPECT_EQ(mw->changeWindow(s.title), s.result);
        expectChanges += s.result == 0;
        EXPECT_EQ(active(), s.after);
        EXPECT_EQ(changes, expectChanges);
        EXPECT_EQ(visibleScreens(), 1);
        EXPECT_TRUE(mw->getWindow(s.after)->isVisible());
    }
    mw->setChangeWindowFlag(false);
    EXPECT_EQ(mw->changeWindow("stayWindow"), -1);
    EXPECT_EQ(active(), "setupMenuWindow");
}

TEST_F(GuiShell, ShowingAScreenHidesTheKeypad) {
    mw->changeWindow("setupMenuWindow");
    mw->showTouchKey();
    EXPECT_TRUE(mw->getTouchKey()->isVisible());
    EXPECT_EQ(mw->getTouchKey()->geometry().top(), 478);
    EXPECT_EQ(mw->getTouchKey()->height(), 322);
    mw->changeWindow("stayWindow");
    EXPECT_FALSE(mw->getTouchKey()->isVisible());
}

TEST_F(GuiShell, SmallHelpers) {
    struct {
        const char *uid;
        const char *path;
    } paths[] = {{"1234567", "/123/456/7"}, {"123456", "/123/456/"}, {"", "/"}, {"12", "/12"}, {"abcd", "/abc/d"}};
    for (auto &p : paths)
        EXPECT_EQ(mw->getUidMountPath(p.uid), p.path) << p.uid;

    uint8_t menu[380] = {0};
    int expected[] = {5, 15, 30, 60, 180, 300, 30, 30};
    for (int v = 0; v < 8; v++) {
        menu[128] = (uint8_t)v;
        menu[129] = (uint8_t)(7 - v);
        mw->SetGuiMenu(menu);
        EXPECT_EQ(mw->getStandbyMode(), expected[v]) << v;
        EXPECT_EQ(mw->getSleepMode(), expected[7 - v]) << v;
    }
    char out[64];
    ParseString(out, "abcdefghijklmnopqrstu");
    EXPECT_STREQ(out, "abcdefghijklmnopqrs\r\ntu");

    // Board paths: resolved once, whichever form a widget is given.
    QString root = QString::fromStdString(board.path(""));
    EXPECT_EQ(boardPath("/ktr1/image/a.png"), root + "/ktr1/image/a.png");
    EXPECT_EQ(boardPath(boardPath("/ktr1/image/a.png")), root + "/ktr1/image/a.png");
    EXPECT_EQ(boardPath("rel/a.png"), "rel/a.png");
}

TEST_F(GuiShell, IdleTimerReturnsToStandbyUntilAFactoryScreenIsSeen) {
    FakeMain peer;
    ASSERT_TRUE(peer.listen());
    ASSERT_TRUE(gt::waitUntil([&] { return mw->isLinkUp() && peer.bytes().size() >= 8; }, 8000));
    uint8_t menu[380] = {0};
    menu[0] = 1;     // configured
    menu[124] = 0;   // 10 s
    mw->SetGuiMenu(menu);
    mw->changeWindow("setupMenuWindow");
    EXPECT_TRUE(mw->isMenuTimerActive());
    EXPECT_EQ(mw->getMenuTargetWindow(), "stayWindow");
    // A short time keeps the target.
    mw->StartMenuTimer(1, "liveWindow");
    QElapsedTimer t;
    t.start();
    gt::pump(100);  // the frames of the standby screen's hide
    // and the setup menu's counter request
    ASSERT_TRUE(gt::waitUntil([&] { return peer.bytes().contains(gt::frame(1933)); }, 2000));
    peer.clear();
    ASSERT_TRUE(gt::waitUntil([&] { return active() == "liveWindow"; }, 3000));
    EXPECT_GE(t.elapsed(), 900);
    ASSERT_TRUE(gt::waitUntil([&] { return !peer.frames().empty(); }, 2000));
    EXPECT_EQ(peer.frames()[0].cmd, 1905);
    EXPECT_EQ(peer.frames()[0].p1, 1);

    // Not configured: a switch starts no timer.
    menu[0] = 0;
    mw->SetGuiMenu(menu);
    mw->StopMenuTimer();
    mw->changeWindow("setupMenuWindow");
    EXPECT_FALSE(mw->isMenuTimerActive());

    // After a factory test screen the timer stays off.
    menu[0] = 1;
    mw->SetGuiMenu(menu);
    mw->changeWindow("f_pwrTestWindow");
    mw->changeWindow("setupMenuWindow");
    EXPECT_FALSE(mw->isMenuTimerActive());
    EXPECT_TRUE(qobject_cast<FactoryMenu *>(mw->getWindow("factoryMenuWindow"))->factoryMode);
}

TEST_F(GuiShell, LanguageIndexOutsideTheListKeepsTheTexts) {
    mw->changeLanguage(1);
    EXPECT_EQ(mw->getScript("Dialog_ButtonCancel").script, "Cancel");
    mw->changeLanguage(7);
    EXPECT_EQ(mw->getScript("Dialog_ButtonCancel").script, "Cancel");
    mw->changeLanguage(0);
    EXPECT_EQ(mw->getScript("Dialog_ButtonCancel").script, QString::fromUtf8("취소"));
}

TEST_F(GuiShell, WindowOutEventClearsTheParameter) {
    // There is no getter: a derived probe reads it.
    struct Probe : WindowForm {
        using WindowForm::WindowForm;
        QVariant p() { return param; }
    } probe(nullptr, "probe");
    EXPECT_EQ(probe.p(), QVariant(0));
    probe.setParam(QVariant(3));
    EXPECT_EQ(probe.p(), QVariant(3));
    probe.windowOutEvent();
    EXPECT_EQ(probe.p(), QVariant(0));
    EXPECT_EQ(probe.p().type(), QVariant::Int);
}

// A board without pictures, fonts or UI texts: the program still runs.
TEST(GuiBareBoard, MissingPicturesAndTextsAreSurvived) {
    gt::app();
    tt::Board board;
    QDir(QString::fromStdString(board.path("/ktr1/image"))).removeRecursively();
    QDir(QString::fromStdString(board.path("/usr/img"))).removeRecursively();
    QFile::remove(QString::fromStdString(board.path("/ktr1/script_list.json")));
    tt::writeFile(board.path("/mnt/data/rebootchkr"), "1");
    MainWindow mw;
    mw.show();
    EXPECT_TRUE(mw.getLanguageList().isEmpty());
    mw.changeLanguage(0);
    EXPECT_EQ(mw.getScript("Dialog_ButtonConfirm").script, "");
    QByteArray rec(140, '\0');
    rec.replace(26, 3, "321");
    // As if term_main had sent a card grant.
    mw.sendTestPacket(3010, (uint16_t)rec.size(), rec.data());
    EXPECT_EQ(mw.getActivateWindowForm()->getTitle(), "stayWindow") << "p2 of no frame is 0: no switch";
    mw.changeWindow("recognizeWindow");
    mw.sendTestPacket(3010, (uint16_t)rec.size(), rec.data());
    EXPECT_EQ(mw.getActivateWindowForm()->getTitle(), "recognizeWindow");
}

// The platform variables: exactly the eleven on the board; on a host the
// outside choice wins and device paths live below the root.
TEST(GuiPlatform, BoardSetsTheElevenVariables) {
    const char *root = getenv("TERM_ROOT");
    std::string saved = root ? root : "";
    unsetenv("TERM_ROOT");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    CAPI api;
    EXPECT_EQ(api.setEnv(), 0);
    EXPECT_STREQ(getenv("QT_QPA_PLATFORM"), "eglfs");
    EXPECT_STREQ(getenv("QT_QPA_EGLFS_FB"), "/dev/fb0");
    EXPECT_STREQ(getenv("QT_QPA_EGLFS_PHYSICAL_HEIGH"), "800");
    EXPECT_EQ(getenv("QT_QPA_EGLFS_PHYSICAL_HEIGHT"), nullptr);
    EXPECT_STREQ(getenv("QT_QWS_FONTDIR"), "/usr/lib/fonts");
    EXPECT_STREQ(getenv("QT_EGLFS_IMX6_NO_FB_MULTI_BUFFER"), "1");
    if (!saved.empty())
        setenv("TERM_ROOT", saved.c_str(), 1);
}

TEST(GuiPlatform, HostKeepsTheOutsideChoice) {
    setenv("TERM_ROOT", "/tmp/gui-platform-root", 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("QT_QPA_EGLFS_FB");
    CAPI api;
    api.setEnv();
    EXPECT_STREQ(getenv("QT_QPA_PLATFORM"), "xcb");
    EXPECT_STREQ(getenv("QT_QPA_EGLFS_FB"), "/tmp/gui-platform-root/dev/fb0");
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("DISPLAY");
    api.setEnv();
    EXPECT_STREQ(getenv("QT_QPA_PLATFORM"), "offscreen");
    unsetenv("TERM_ROOT");
}

static void onAlarm(int) {}

TEST(GuiPlatform, SleepIsNotCutShortBySignals) {
    CAPI api;
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(api.sleep(0), 0);
    EXPECT_LT(t.elapsed(), 20);
    struct sigaction sa = {};
    sa.sa_handler = onAlarm;
    sigaction(SIGALRM, &sa, nullptr);
    struct itimerval it = {};
    it.it_value.tv_usec = 10000;
    setitimer(ITIMER_REAL, &it, nullptr);
    t.restart();
    EXPECT_EQ(api.sleep(50), 0);
    EXPECT_GE(t.elapsed(), 49);
}

} // namespace
