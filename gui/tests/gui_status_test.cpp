// MainWindow's own upkeep: the menu idle timer, the popups of term_main's
// notices, the open waits, the self-check and the work state.
#include <gtest/gtest.h>

#include <QHoverEvent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include "dialogform.h"
#include "guitest.h"
#include "liveview.h"
#include "mainwindow.h"
#include "restclass.h"
#include "testsupport.h"

using gt::frame;
using gt::word;

namespace {

class GuiStatus : public gt::ScreenTest {
  protected:
    GuiStatus() { menuAtStart = false; }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenTest::SetUp());
        // English: the shots go to the English folder.
        mw->changeLanguage(1);
        setMenu({{0, 1}});
    }
    // The window's snapshot with bytes changed, as if term_main had sent it.
    void setMenu(std::initializer_list<std::pair<int, uint8_t>> bytes) {
        uint8_t menu[GuiRec::REC_MENU_SIZE];
        mw->GetGuiMenu(menu);
        for (auto &b : bytes)
            menu[b.first] = b.second;
        mw->SetGuiMenu(menu);
    }
    void deliver(const QByteArray &f, int ms = 150) {
        peer.send(f);
        gt::pump(ms);
    }
    QString text(const char *key) { return mw->getScript(key).script; }
    // The shown popups whose message holds the text of `key`.
    QList<DialogForm *> shown(const char *key) {
        QList<DialogForm *> out;
        // Every piece around the placeholders, which the popup fills.
        const QStringList pieces = text(key).split(QRegularExpression("%[0-9]"));
        for (DialogForm *d : mw->findChildren<DialogForm *>()) {
            bool all = d->isVisible();
            for (const QString &piece : pieces)
                all = all && d->infoText->text().contains(piece);
            if (all)
                out << d;
        }
        return out;
    }
    bool sent(uint16_t cmd) {
        for (const gt::Frame &f : peer.answers())
            if (f.cmd == cmd)
                return true;
        return false;
    }
    void confirm(DialogForm *d) { QTest::mouseClick(d->confirmButton, Qt::LeftButton); }
};

TEST_F(GuiStatus, IdleTimerFollowsTheSettings) {
    struct {
        const char *name;
        uint8_t configured, index;
        bool armed;
    } cases[] = {
        {"not configured", 0, 0, false}, {"10 s", 1, 0, true},  {"30 s", 1, 2, true},
        {"off", 1, 3, false},            {"past the table", 1, 7, false},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        mw->StopMenuTimer();
        setMenu({{0, c.configured}, {124, c.index}});
        mw->changeWindow(active() == "setupMenuWindow" ? "enviWindow" : "setupMenuWindow");
        EXPECT_EQ(mw->isMenuTimerActive(), c.armed);
        mw->ResetMenuTimer();
        EXPECT_EQ(mw->isMenuTimerActive(), c.armed) << "a touch movement keeps it as it was";
    }
    // A screen's own time keeps its own target.
    setMenu({{0, 1}, {124, 0}});
    mw->StartMenuTimer(10, "liveWindow");
    mw->ResetMenuTimer(15);
    EXPECT_EQ(mw->getMenuTargetWindow(), "liveWindow");
    EXPECT_TRUE(mw->isMenuTimerActive());
    mw->UpdateResetTimer(3);
    EXPECT_EQ(mw->getMenuTargetWindow(), "liveWindow");
}

TEST_F(GuiStatus, IdleTimeOutClosesTheMenuThenShowsStandby) {
    mw->changeWindow("setupMenuWindow");
    gt::pump(100);  // the frames of the standby screen's hide
    // The setup menu asks for the user counters when it shows.
    ASSERT_TRUE(gt::waitUntil([&] { return peer.bytes().contains(gt::frame(1933)); }, 2000));
    peer.clear();
    mw->StartMenuTimer(1, "stayWindow");
    ASSERT_TRUE(gt::waitUntil([&] { return active() == "stayWindow" && peer.bytes().size() >= 8; }, 2500));
    QByteArray b = peer.bytes();
    ASSERT_GE(b.size(), 8);
    EXPECT_EQ(b.left(8), QByteArray::fromHex("c502710701000000"));

    // Stopped: nothing is sent, nothing switches.
    mw->changeWindow("setupMenuWindow");
    mw->StartMenuTimer(1, "stayWindow");
    mw->StopMenuTimer();
    peer.clear();
    gt::pump(1300);
    EXPECT_EQ(active(), "setupMenuWindow");
    EXPECT_FALSE(sent(1905));

    // A touch movement starts the time again.
    mw->StartMenuTimer(1, "stayWindow");
    QElapsedTimer t;
    t.start();
    gt::pump(700);
    QHoverEvent move(QEvent::HoverMove, QPointF(10, 10), QPointF(12, 12));
    QApplication::sendEvent(mw, &move);
    ASSERT_TRUE(gt::waitUntil([&] { return active() == "stayWindow"; }, 2500));
    EXPECT_GE(t.elapsed(), 1600);
}

TEST_F(GuiStatus, DeletingLogsPopupIsOneAndEndsWhenTermMainIsSilent) {
    mw->changeWindow("setupMenuWindow");
    deliver(frame(2905, 36, 1));
    EXPECT_EQ(active(), "stayWindow");
    deliver(frame(2905, 36, 1));
    ASSERT_EQ(shown("ListItem_DeletingOldLogs").size(), 1);
    gt::screenshot(mw, "en/status_deleting_logs");
    deliver(frame(2905, 36, 0));
    EXPECT_TRUE(shown("ListItem_DeletingOldLogs").isEmpty());

    // No end from term_main: after the wait, the popup goes and says so.
    deliver(frame(2905, 36, 1));
    QTimer *wait = mw->findChild<QTimer *>("deleteLogsWait");
    ASSERT_TRUE(wait && wait->isActive());
    EXPECT_EQ(wait->interval(), 180000);
    wait->start(10);
    ASSERT_TRUE(gt::waitUntil([&] { return !shown("Error_NoResponse").isEmpty(); }, 1000));
    EXPECT_TRUE(shown("ListItem_DeletingOldLogs").isEmpty());
    gt::screenshot(mw, "en/status_no_response");
}

TEST_F(GuiStatus, SynchronisingPopupWithoutAutoCloseEndsWhenTermMainIsSilent) {
    deliver(frame(2905, 39, 1));
    ASSERT_EQ(shown("ListItem_Synchronizing").size(), 1);
    QTimer *wait = mw->findChild<QTimer *>("synchronisingWait");
    ASSERT_TRUE(wait);
    EXPECT_FALSE(wait->isActive()) << "it closes by itself after 3 s";
    ASSERT_TRUE(gt::waitUntil([&] { return shown("ListItem_Synchronizing").isEmpty(); }, 4500));
    deliver(frame(2905, 39, 0));
    ASSERT_EQ(shown("ListItem_Synchronizing").size(), 1);
    ASSERT_TRUE(wait->isActive());
    wait->start(10);
    ASSERT_TRUE(gt::waitUntil([&] { return !shown("Error_NoResponse").isEmpty(); }, 1000));
    EXPECT_TRUE(shown("ListItem_Synchronizing").isEmpty());
}

TEST_F(GuiStatus, LogFullAsksTheAdministratorElseTellsOnce) {
    // After an administrator: the question; confirming deletes old logs.
    QByteArray rec(140, '\0');
    rec.replace(0, 4, word(2));
    rec.replace(26, 4, "9001");
    deliver(frame(3010, 1, 1, rec));
    deliver(frame(2905, 16, 0, word(1200)));
    QList<DialogForm *> ask = shown("ListItem_LogStorageCanSave");
    ASSERT_EQ(ask.size(), 1);
    gt::screenshot(mw, "en/status_log_full_admin");
    peer.clear();
    confirm(ask[0]);
    ASSERT_TRUE(gt::waitUntil([&] { return sent(2032); }, 1500));
    ASSERT_TRUE(gt::waitUntil([&] { return shown("ListItem_LogStorageCanSave").isEmpty(); }, 1500));

    // Anyone else: the plain notice, and not again while a popup is up.
    mw->PopupTimeout();
    QByteArray user(140, '\0');
    user.replace(0, 4, word(1));
    deliver(frame(3010, 1, 1, user));
    deliver(frame(2905, 16, 4, word(5)));
    EXPECT_EQ(shown("ListItem_LogStorageCanSaveAdmin").size(), 1);
    deliver(frame(2905, 16, 4, word(5)));
    EXPECT_EQ(shown("ListItem_LogStorageCanSaveAdmin").size(), 1) << "popupVisible holds the second back";
    // A short payload reads 0 and is survived.
    mw->PopupTimeout();
    deliver(frame(2905, 16, 0, QByteArray(2, '\x01')));
    EXPECT_GE(shown("ListItem_LogStorageCanSaveAdmin").size(), 1);
}

TEST_F(GuiStatus, NoticesAndTheirPopups) {
    struct {
        const char *name;
        std::function<void()> raise;
        const char *key;         // the message shown, or null for none
        uint16_t onConfirm;      // the command a confirmation sends, or 0
    } cases[] = {
        {"22 paid", [&] { deliver(frame(2905, 22, 0)); }, "ListItem_AlreadyPaid", 0},
        {"37 unsent logs", [&] { deliver(frame(2905, 37, 0)); }, "ListItem_DeleteUnsentLogs", 2032},
        {"38 face database", [&] { deliver(frame(2905, 38, 0)); }, "Button_FaceDbInitError", 1958},
        {"40 saving", [&] { deliver(frame(2905, 40, 0)); }, "Dialog_ProcessingUserRegistration", 0},
        {"popup 1", [&] { mw->ShowPopup(1, 0); }, "Info_DownloadingSettingsManager", 0},
        {"popup 2", [&] { mw->ShowPopup(2, 0); }, "ListItem_NetworkConfigurationFailed", 0},
        {"17 has none", [&] { deliver(frame(2905, 17, 0)); }, nullptr, 0},
        {"99 is unknown", [&] { deliver(frame(2905, 99, 0)); }, nullptr, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        int before = 0;
        for (DialogForm *d : mw->findChildren<DialogForm *>())
            before += d->isVisible();
        peer.clear();
        c.raise();
        if (!c.key) {
            int after = 0;
            for (DialogForm *d : mw->findChildren<DialogForm *>())
                after += d->isVisible();
            EXPECT_EQ(after, before);
            continue;
        }
        QList<DialogForm *> p = shown(c.key);
        ASSERT_EQ(p.size(), 1);
        gt::screenshot(mw, QString("en/status_notice_%1").arg(QString(c.name).replace(' ', '_')));
        if (c.onConfirm) {
            confirm(p[0]);
            ASSERT_TRUE(gt::waitUntil([&] { return sent(c.onConfirm); }, 1500));
        }
        // Out of the way of the next case.
        for (DialogForm *d : mw->findChildren<DialogForm *>())
            d->hide();
        mw->PopupTimeout();
    }
}

TEST_F(GuiStatus, HardwareErrorsAreListedInOrder) {
    deliver(frame(6003, 0, 0, word(0x54 | 0x01)), 300);
    DialogForm *p = mw->getErrorPopup();
    ASSERT_TRUE(p->isVisible());
    EXPECT_EQ(p->infoText->text(),
              text("Popup_ErrCtouch") + "\n" + text("Popup_ErrNetwork") + "\n" + text("Popup_ErrTamper") + "\n");
    gt::screenshot(mw, "en/status_hardware_errors");
    deliver(frame(6003, 0, 0, word(0)), 300);
    EXPECT_FALSE(p->isVisible());
}

// The self-check keeps the management server's connection alive while the
// REST service is on, and nothing runs while it is off.
TEST_F(GuiStatus, SelfCheckRunsEvery5sWhileRestIsOn) {
    auto codes = [] { return RestClass::sentCodes(); };
    deliver(frame(6003, 0, 0, word(0)), 300);
    EXPECT_FALSE(mw->getErrorPopup()->isVisible());
    int before = codes().size();
    setMenu({{154, 1}});
    gt::pump(5500);
    EXPECT_EQ(codes().size(), before) << "nothing was armed while REST was off";

    // Started by an error report: connect at once, again every 5 s.
    QElapsedTimer t;
    t.start();
    deliver(frame(6003, 0, 0, word(0)), 300);
    ASSERT_EQ(codes().size(), before + 1);
    EXPECT_EQ(codes().last(), 0);
    ASSERT_TRUE(gt::waitUntil([&] { return codes().size() == before + 2; }, 6000));
    EXPECT_NEAR((double)t.elapsed(), 5000.0, 400.0);
    EXPECT_EQ(codes().last(), 0);
    // Connected: the connection check and the questions for unsent data.
    // The failed check's reply marks the link down when it ends: let it end first.
    ASSERT_TRUE(gt::waitUntil([] { return !RestClass::inFlight(0); }, 3000));
    mw->updateRestConnectStatus(true);
    peer.clear();
    ASSERT_TRUE(gt::waitUntil([&] { return codes().size() == before + 3; }, 6000));
    EXPECT_EQ(codes().last(), 1);
    ASSERT_TRUE(gt::waitUntil([&] { return sent(2039); }, 1000));
    std::vector<gt::Frame> f = peer.answers();
    ASSERT_GE(f.size(), 2u);
    EXPECT_EQ(f[0].cmd, 2040);
    EXPECT_EQ(f[1].cmd, 2039);
}

TEST_F(GuiStatus, WorkStateFromTermMainReachesTheLiveView) {
    mw->changeWindow("liveWindow");
    LiveView *live = qobject_cast<LiveView *>(mw->getWindow("liveWindow"));
    ASSERT_TRUE(live);
    struct {
        uint8_t deviceMode, state;
        int mode;
    } cases[] = {{0, 1, 1}, {0, 4, 4}, {0, 0, 0}, {0, 5, 0}, {2, 1, 6}, {2, 4, 9}, {2, 5, 0}, {1, 3, 3}};
    for (auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.deviceMode) + "/" + std::to_string(c.state));
        setMenu({{152, c.deviceMode}});
        deliver(frame(2902, c.state, 0, word(0)), 100);
        EXPECT_EQ((int)mw->getWorkMode(), c.mode);
        EXPECT_EQ(live->shownWorkState(), c.mode);
    }
}

} // namespace
