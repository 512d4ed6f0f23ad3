// The USB screens driven through a fake term_main: the folder selector on a
// stick folder of the test's board, the USB menu with its presence check and
// popups, and the log export by date.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>

#include "boardpath.h"
#include "dialogform.h"
#include "guitest.h"
#include "mainwindow.h"
#include "menubuttondepth2.h"
#include "menubuttondepth3.h"
#include "scrollmenuform.h"
#include "testsupport.h"
#include "textedit.h"
#include "usbmenu.h"
#include "usbuploadfileselecter.h"
#include "widgetbutton.h"
#include "windowform.h"

using gt::frame;

namespace {

using gt::Cmd;

using gt::u16;

const char *kNine[] = {"Button_ExportLogData",   "Button_ExportUserData",    "Button_ExportSettingData",
                       "Button_ExportAllData",   "Button_ImportLogData",     "Button_ImportUserData",
                       "Button_ImportSettingData", "Button_ImportAllData",   "Button_UsbFwUpgrade"};

class UsbScreens : public gt::ScreenTest {
  protected:
    UsbScreens() : ScreenTest("usb_") {}
    void SetUp() override {
        ktr = QString::fromStdString(board.path("/mnt/usb/KTR01"));
        for (const char *d : {"log240305_090500/inner", "usr240305_090600"})
            ASSERT_TRUE(QDir().mkpath(ktr + "/" + d));
        for (const char *f : {"a.bin", "B.bin", "c.bin", ".hidden"})
            tt::writeFile((ktr + "/" + f).toStdString(), "x");
        ScreenTest::SetUp();
    }
    void deliver(const QByteArray &f, int ms = 120) { ScreenTest::deliver(f, ms); }
    // The USB commands sent (screen switches send frames of their own).
    std::vector<gt::Frame> usbFrames() {
        std::vector<gt::Frame> out;
        for (const gt::Frame &f : sentFrames())
            if (f.cmd >= 1960 && f.cmd <= 1964)
                out.push_back(f);
        return out;
    }
    std::vector<Cmd> sent() {
        std::vector<Cmd> out;
        for (const gt::Frame &f : usbFrames())
            out.push_back({f.cmd, f.p1, f.p2});
        return out;
    }
    bool tap(QWidget *w, int ms = 320) {
        return w && onScreen(w, [&] { return ScreenTest::tap(w, std::max(ms - 150, 50), 150); });
    }
    // The rows of a screen's list that can be seen, top to bottom.
    template <class Row> QStringList visibleRows(const char *title) {
        std::vector<std::pair<int, QString>> rows;
        for (Row *r : child<ScrollMenuForm>(title, "center")->findChildren<Row *>())
            if (r->isVisible())
                rows.push_back({r->mapTo(screen(title), QPoint(0, 0)).y(), r->objectName()});
        std::sort(rows.begin(), rows.end());
        QStringList out;
        for (auto &r : rows)
            out << r.second;
        return out;
    }
    UsbUploadFileSelecter *selector() { return qobject_cast<UsbUploadFileSelecter *>(screen("usbUploadFileSelector")); }
    void openSelector(const char *caller) {
        go("usbMenuWindow");
        selector()->setCaller(caller);
        go("usbUploadFileSelector");
    }
    WidgetButton *barButton(const char *title, int n) {
        return child<QWidget>(title, "top_depth")->findChild<WidgetButton *>(n == 1 ? "btn0_layout" : "btn1_layout");
    }
    MenuButtonDepth3 *fileRow(const QString &name) {
        return child<ScrollMenuForm>("usbUploadFileSelector", "center")->findChild<MenuButtonDepth3 *>(name);
    }
    void readyMenu() {
        go("usbMenuWindow");
        deliver(frame(2960, 10, 0));
        deliver(frame(2960, 0, 1));
        peer.clear();
    }

    QString ktr;
};

// ---- folder selector -------------------------------------------------------

TEST_F(UsbScreens, SelectorListsTheExportFolderAndBrowsesBelowIt) {
    openSelector("envi_upload");
    EXPECT_EQ(child<QWidget>("usbUploadFileSelector", "top_depth")->findChild<QLabel *>("label")->text(), "envi_upload");
    EXPECT_EQ(visibleRows<MenuButtonDepth3>("usbUploadFileSelector"),
              QStringList({"a.bin", "B.bin", "c.bin", "log240305_090500", "usr240305_090600"}));
    EXPECT_TRUE(fileRow("log240305_090500")->title->styleSheet().contains("red"));
    EXPECT_TRUE(fileRow("usr240305_090600")->title->styleSheet().contains("red"));
    EXPECT_FALSE(fileRow("a.bin")->title->styleSheet().contains("red"));

    ASSERT_TRUE(tap(fileRow("log240305_090500")));
    EXPECT_EQ(selector()->getPath(), "/mnt/usb/KTR01/log240305_090500");
    EXPECT_EQ(visibleRows<MenuButtonDepth3>("usbUploadFileSelector"), QStringList({"..", "inner"}));
    EXPECT_TRUE(fileRow("..")->title->styleSheet().contains("red"));
    ASSERT_TRUE(tap(fileRow("..")));
    EXPECT_EQ(selector()->getPath(), "/mnt/usb/KTR01");
    EXPECT_FALSE(visibleRows<MenuButtonDepth3>("usbUploadFileSelector").contains(".."));
    EXPECT_TRUE(sent().empty());
    gt::gallery(mw, "usbUploadFileSelector", [&] { selector()->setCaller("userInfo_upload"); }, "usb_selector");
}

TEST_F(UsbScreens, SelectorSendsTheShownFolderForEachCaller) {
    struct Case {
        const char *caller;
        Cmd cmd;
        bool timerStopped;
        bool deleteShown;
    } cases[] = {
        {"log_upload", {1962, 1, 0}, true, false},  {"userInfo_upload", {1962, 2, 0}, true, false},
        {"envi_upload", {1962, 3, 0}, true, false}, {"all_upload", {1962, 4, 0}, true, false},
        {"stay_upload", {1962, 5, 0}, false, false}, {"logo_upload", {1962, 8, 0}, false, true},
        {"fw_upgrade", {1964, 0, 0}, true, false},
    };
    const QByteArray folder = "/mnt/usb/KTR01/log240305_090500";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caller);
        openSelector(c.caller);
        mw->StartMenuTimer();
        EXPECT_TRUE(barButton("usbUploadFileSelector", 2)->isVisible());
        EXPECT_EQ(barButton("usbUploadFileSelector", 1)->isVisible(), c.deleteShown);
        ASSERT_TRUE(tap(fileRow("log240305_090500")));
        ASSERT_TRUE(tap(fileRow("inner")));  // a folder, not a file: still browsing
        ASSERT_TRUE(tap(fileRow("..")));
        if (c.deleteShown) {
            ASSERT_TRUE(tap(barButton("usbUploadFileSelector", 1)));
            EXPECT_TRUE(sent().empty());
            EXPECT_EQ(active(), "usbUploadFileSelector");
            gt::pump(800);  // the bar's lock
        }
        peer.clear();
        ASSERT_TRUE(tap(barButton("usbUploadFileSelector", 2)));
        std::vector<gt::Frame> f = usbFrames();
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ((Cmd{f[0].cmd, f[0].p1, f[0].p2}), c.cmd);
        EXPECT_EQ(f[0].payload, folder);
        EXPECT_EQ(f[0].payload.size(), 31);
        EXPECT_FALSE(f[0].payload.contains('\0'));
        EXPECT_EQ(active(), "usbMenuWindow");
        EXPECT_EQ(mw->isMenuTimerActive(), !c.timerStopped);
        peer.clear();
    }
}

TEST_F(UsbScreens, CardKeyFilesGoOnATapAndOtherCallersIgnoreFiles) {
    openSelector("log_upload");
    ASSERT_TRUE(tap(fileRow("a.bin")));
    EXPECT_TRUE(sent().empty());

    openSelector("key_upload");
    EXPECT_FALSE(barButton("usbUploadFileSelector", 1)->isVisible());
    EXPECT_FALSE(barButton("usbUploadFileSelector", 2)->isVisible());
    for (const char *name : {"a.bin", "c.bin"}) {
        peer.clear();
        ASSERT_TRUE(tap(fileRow(name)));
        std::vector<gt::Frame> f = usbFrames();
        ASSERT_EQ(f.size(), 1u) << name;
        EXPECT_EQ((Cmd{f[0].cmd, f[0].p1, f[0].p2}), (Cmd{1962, 7, 0}));
        EXPECT_EQ(f[0].payload, QByteArray("/mnt/usb/KTR01/") + name);
        EXPECT_EQ(active(), "usbUploadFileSelector");
    }
}

TEST_F(UsbScreens, PathsThatCannotGoWholeAreRefused) {
    // 15 bytes of "/mnt/usb/KTR01/" and 113 of name: 128 bytes.
    const QString longName(113, 'L');
    const QString hangul = QString::fromUtf8("사진");
    for (const QString &name : {longName, hangul}) {
        ASSERT_TRUE(QDir().mkpath(ktr + "/" + name));
        openSelector("userInfo_upload");
        ASSERT_TRUE(tap(fileRow(name)));
        EXPECT_EQ(selector()->getPath(), "/mnt/usb/KTR01/" + name);
        peer.clear();
        ASSERT_TRUE(tap(barButton("usbUploadFileSelector", 2)));
        EXPECT_TRUE(sent().empty());
        EXPECT_TRUE(gt::waitUntil([&] { return soundsOf(203) == 1; }, 2000));
        EXPECT_TRUE(popupShows("ListItem_InvalidUsbPath"));
        EXPECT_EQ(active(), "usbUploadFileSelector");
        closePopups();
    }
    // 127 bytes still go.
    const QString fits(112, 'F');
    ASSERT_TRUE(QDir().mkpath(ktr + "/" + fits));
    openSelector("userInfo_upload");
    ASSERT_TRUE(tap(fileRow(fits)));
    peer.clear();
    ASSERT_TRUE(tap(barButton("usbUploadFileSelector", 2)));
    ASSERT_EQ(usbFrames().size(), 1u);
    EXPECT_EQ(usbFrames()[0].payload.size(), 127);
}

TEST_F(UsbScreens, SelectorFindsTheExportFolderWrittenInSmallLetters) {
    ASSERT_TRUE(QDir(ktr).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(board.path("/mnt/usb/ktr01/usr240305_090600"))));
    openSelector("userInfo_upload");
    EXPECT_EQ(visibleRows<MenuButtonDepth3>("usbUploadFileSelector"), QStringList({"usr240305_090600"}));
    ASSERT_TRUE(tap(fileRow("usr240305_090600")));
    peer.clear();
    ASSERT_TRUE(tap(barButton("usbUploadFileSelector", 2)));
    ASSERT_EQ(usbFrames().size(), 1u);
    EXPECT_EQ(usbFrames()[0].payload, QByteArray("/mnt/usb/KTR01/usr240305_090600"));
}

// ---- USB menu: presence check ---------------------------------------------

TEST_F(UsbScreens, RefreshReadsTheStickAndShowsTheRowsWhileItIsThere) {
    go("usbMenuWindow");
    EXPECT_EQ(visibleRows<MenuButtonDepth2>("usbMenuWindow"), QStringList({"Button_Refresh"}));
    ASSERT_TRUE(tap(child<MenuButtonDepth2>("usbMenuWindow", "Button_Refresh")));
    EXPECT_EQ(sent(), (std::vector<Cmd>{{1960, 0, 0}}));
    deliver(frame(2960, 10, 0));
    EXPECT_TRUE(popupShows("ListItem_ReadingUSB"));
    deliver(frame(2960, 0, 1));
    EXPECT_TRUE(popups().isEmpty());
    QStringList expected;
    for (const char *k : kNine)
        expected << k;
    expected << "Button_Refresh";
    EXPECT_EQ(visibleRows<MenuButtonDepth2>("usbMenuWindow"), expected);
    peer.clear();
    // The poll, every 5 s while the rows are shown.
    ASSERT_TRUE(gt::waitUntil([&] { return !sent().empty(); }, 7000));
    EXPECT_EQ(sent(), (std::vector<Cmd>{{1960, 1, 0}}));
    deliver(frame(2960, 2, 1));
    EXPECT_EQ(visibleRows<MenuButtonDepth2>("usbMenuWindow").size(), 10);
    // The stick is gone: the rows go, without a popup.
    deliver(frame(2960, 2, 0));
    EXPECT_EQ(visibleRows<MenuButtonDepth2>("usbMenuWindow"), QStringList({"Button_Refresh"}));
    EXPECT_TRUE(popups().isEmpty());
    peer.clear();
    gt::pump(5500);
    EXPECT_TRUE(sent().empty());  // polling ended
}

TEST_F(UsbScreens, NoStickEndsInInsertUsbAndAnEmptyStickInNoFolder) {
    go("usbMenuWindow");
    deliver(frame(2960, 10, 0));
    deliver(frame(2960, 1, 0));
    EXPECT_TRUE(popupShows("ListItem_ReadingUSB"));
    EXPECT_EQ(soundsOf(203), 0);
    ASSERT_TRUE(gt::waitUntil([&] { return popupShows("ListItem_InsertUSB"); }, 7000));
    EXPECT_FALSE(popupShows("ListItem_ReadingUSB"));
    EXPECT_TRUE(gt::waitUntil([&] { return soundsOf(203) == 1; }, 2000));
    EXPECT_EQ(visibleRows<MenuButtonDepth2>("usbMenuWindow"), QStringList({"Button_Refresh"}));
    closePopups();
    deliver(frame(2960, 0, 0));
    EXPECT_TRUE(popupShows("ListItem_UsbNotHaveKTR01Folder"));
    EXPECT_TRUE(gt::waitUntil([&] { return soundsOf(203) == 1; }, 2000));
}

TEST_F(UsbScreens, MenuRowsSendExportsAndOpenTheirScreens) {
    struct Case {
        const char *row;
        Cmd cmd;
        bool timerRunning;
    } exports[] = {
        {"Button_ExportUserData", {1963, 2, 0}, false},
        {"Button_ExportSettingData", {1963, 3, 0}, true},
        {"Button_ExportAllData", {1963, 4, 1}, false},
    };
    readyMenu();
    for (const Case &c : exports) {
        mw->StartMenuTimer();
        peer.clear();
        ASSERT_TRUE(tap(child<MenuButtonDepth2>("usbMenuWindow", c.row))) << c.row;
        EXPECT_EQ(sent(), (std::vector<Cmd>{c.cmd})) << c.row;
        EXPECT_TRUE(usbFrames().back().payload.isEmpty());
        EXPECT_EQ(mw->isMenuTimerActive(), c.timerRunning) << c.row;
        EXPECT_EQ(active(), "usbMenuWindow");
    }
    peer.clear();
    ASSERT_TRUE(tap(child<MenuButtonDepth2>("usbMenuWindow", "Button_ExportLogData")));
    EXPECT_EQ(active(), "UsbOutLogWindow");
    EXPECT_TRUE(sent().empty());

    struct Open {
        const char *row;
        const char *caller;
    } opens[] = {{"Button_ImportUserData", "userInfo_upload"},
                 {"Button_ImportSettingData", "envi_upload"},
                 {"Button_ImportAllData", "all_upload"},
                 {"Button_UsbFwUpgrade", "fw_upgrade"}};
    for (const Open &o : opens) {
        go("usbMenuWindow");
        ASSERT_TRUE(tap(child<MenuButtonDepth2>("usbMenuWindow", o.row))) << o.row;
        EXPECT_EQ(active(), "usbUploadFileSelector") << o.row;
        EXPECT_EQ(selector()->getCaller(), o.caller);
    }
    EXPECT_TRUE(sent().empty());
}

TEST_F(UsbScreens, LogImportAsksFirst) {
    readyMenu();
    // Cancel, then no answer for 5 s: the screen stays.
    ASSERT_TRUE(tap(child<MenuButtonDepth2>("usbMenuWindow", "Button_ImportLogData")));
    ASSERT_TRUE(popupShows("ListItem_RunDeleteOldLogs"));
    DialogForm *ask = child<DialogForm>("usbMenuWindow", "ListItem_RunDeleteOldLogs");
    ASSERT_NE(ask, nullptr);
    ASSERT_TRUE(tap(ask->cancelButton, 700));
    EXPECT_FALSE(popupShows("ListItem_RunDeleteOldLogs"));
    EXPECT_EQ(active(), "usbMenuWindow");
    ASSERT_TRUE(tap(child<MenuButtonDepth2>("usbMenuWindow", "Button_ImportLogData")));
    ASSERT_TRUE(gt::waitUntil([&] { return !popupShows("ListItem_RunDeleteOldLogs"); }, 20000));  // its own 5 s, stretched on a slow board
    gt::pump(300);
    EXPECT_EQ(active(), "usbMenuWindow");
    // Confirmed: the selector for a log import.
    ASSERT_TRUE(tap(child<MenuButtonDepth2>("usbMenuWindow", "Button_ImportLogData")));
    auto asked = [&] {
        DialogForm *shown = nullptr;
        for (DialogForm *d : screen("usbMenuWindow")->findChildren<DialogForm *>("ListItem_RunDeleteOldLogs"))
            if (d->isVisible())
                shown = d;
        return shown;
    };
    ASSERT_NE(asked(), nullptr);
    // Asked as a person asks it, in the language shown.
    gt::gallery(mw, "usbMenuWindow", [&] {
        if (DialogForm *before = asked())
            before->hide();
        ASSERT_TRUE(tap(child<MenuButtonDepth2>("usbMenuWindow", "Button_ImportLogData")));
    }, "usb_menu_question");
    ask = asked();
    ASSERT_NE(ask, nullptr);
    ASSERT_TRUE(tap(ask->confirmButton, 700));
    EXPECT_EQ(active(), "usbUploadFileSelector");
    EXPECT_EQ(selector()->getCaller(), "log_upload");
    for (const Cmd &c : sent())
        EXPECT_EQ(c.cmd, 1960);  // only the presence poll
}

// ---- USB menu: transfer results --------------------------------------------

TEST_F(UsbScreens, RepliesBecomeWaitProgressAndResultPopups) {
    struct Step {
        QByteArray reply;
        const char *shows;  // a key whose text is then on screen; null: none
        QString number;     // a number the text must hold
        int sounds;         // sound 203 so far
        bool gone;          // the wait and progress popups hidden
    };
    struct Case {
        const char *name;
        std::vector<Step> steps;
    } cases[] = {
        {"user export",
         {{frame(2963, 2, 10), "ListItem_UserDataExportedUSB", "", 0, false},
          {frame(2966, 0, 0), "ListItem_Preparing", "", 0, false},
          {frame(2963, 2, 0), "ListItem_TransmissionComplete", "", 0, true}}},
        {"stick missing", {{frame(2962, 2, 3), "ListItem_InsertUSB", "", 1, true}}},
        {"stick lost", {{frame(2962, 1, 7), "ListItem_InsertUSB", "", 1, true}}},
        {"unknown state", {{frame(2962, 1, 9), "ListItem_InsertUSB", "", 1, true}}},
        {"card key", {{frame(2962, 7, 10), nullptr, "", 0, true}, {frame(2962, 7, 0), "ListItem_TransmissionComplete", "", 0, true}}},
        {"copy percent capped", {{frame(2966, 1, 130), nullptr, "100", 0, false}}},
        {"send percent", {{frame(2999, 1, 130), nullptr, "130", 0, false}}},
        {"firmware", {{frame(2964, 10, 40), nullptr, "40", 0, false}, {frame(2964, 0, 100), "ListItem_FwRestart", "", 0, true}}},
        {"firmware failed then restart",
         {{frame(2964, 1, 100), "ListItem_FwUpgradeFailed", "", 0, true},
          {frame(2964, 0, 0), "ListItem_FwRestart", "", 0, true}}},
        {"export refused", {{frame(2963, 4, 2), "ListItem_CannotExportFiles", "", 1, true}}},
        {"import invalid", {{frame(2962, 2, 5), "ListItem_ImportFailInvalidData", "", 1, true}}},
        {"nothing to import", {{frame(2962, 2, 6), "ListItem_NoValidFileFound", "", 1, true}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        closePopups();
        go("usbMenuWindow");
        peer.clear();
        for (const Step &s : c.steps) {
            deliver(s.reply);
            QStringList shown = popups();
            if (s.shows) {
                EXPECT_TRUE(shown.contains(script(s.shows))) << shown.join("|").toStdString();
            }
            if (!s.number.isEmpty()) {
                ASSERT_FALSE(shown.isEmpty());
                EXPECT_TRUE(shown.last().contains(s.number)) << shown.join("|").toStdString();
            }
            EXPECT_EQ(soundsOf(203), s.sounds);
            DialogForm *wait = child<DialogForm>("usbMenuWindow", "usbWaitPopup");
            DialogForm *progress = child<DialogForm>("usbMenuWindow", "usbProgressPopup");
            if (s.gone) {
                EXPECT_FALSE(wait && wait->isVisible());
                EXPECT_FALSE(progress && progress->isVisible());
            }
        }
        go("stayWindow");
    }
    // Two results in a row: two popups, each gone after its 5 s.
    closePopups();
    go("usbMenuWindow");
    deliver(frame(2964, 1, 100));
    deliver(frame(2964, 0, 0));
    QStringList both = popups();
    EXPECT_TRUE(both.contains(script("ListItem_FwUpgradeFailed")));
    EXPECT_TRUE(both.contains(script("ListItem_FwRestart")));
    EXPECT_TRUE(gt::waitUntil([&] { return popups().isEmpty(); }, 7000));
}

TEST_F(UsbScreens, RepliesForAnotherScreenAreDropped) {
    go("UsbOutLogWindow");
    for (const QByteArray &f : {frame(2962, 2, 0), frame(2963, 2, 10), frame(2964, 10, 40), frame(2966, 0, 0),
                                frame(2999, 1, 50), frame(2960, 10, 0)})
        deliver(f, 60);
    EXPECT_TRUE(popups().isEmpty());
    EXPECT_EQ(active(), "UsbOutLogWindow");
    EXPECT_EQ(soundsOf(203), 0);
}

TEST_F(UsbScreens, AWaitWithoutRepliesEndsInNoResponse) {
    go("usbMenuWindow");
    deliver(frame(2963, 2, 10));
    QTimer *noReply = screen("usbMenuWindow")->findChild<QTimer *>("usbNoReplyTimer");
    ASSERT_NE(noReply, nullptr);
    EXPECT_TRUE(noReply->isActive());
    EXPECT_EQ(noReply->interval(), 180000);
    // A reply restarts the count; none for the (shortened) wait ends it.
    noReply->setInterval(400);
    gt::pump(250);
    deliver(frame(2999, 1, 10), 250);
    EXPECT_TRUE(noReply->isActive());
    EXPECT_FALSE(popupShows("Error_NoResponse"));
    ASSERT_TRUE(gt::waitUntil([&] { return popupShows("Error_NoResponse"); }, 3000));
    EXPECT_FALSE(popupShows("ListItem_UserDataExportedUSB"));
    EXPECT_TRUE(gt::waitUntil([&] { return soundsOf(203) == 1; }, 2000));
    // A result closes the wait and stops the count.
    closePopups();
    deliver(frame(2963, 2, 10));
    deliver(frame(2963, 2, 0));
    EXPECT_FALSE(noReply->isActive());
}

TEST_F(UsbScreens, GalleryOfTheUsbMenu) {
    noShot();  // its shots are the gallery's own
    // Each shot in the state its name says: the rows alone, the wait, the result.
    EXPECT_EQ(gt::gallery(mw, "usbMenuWindow", [&] {
        closePopups();
        deliver(frame(2960, 10, 0));
        deliver(frame(2960, 0, 1));
        EXPECT_TRUE(popups().isEmpty()) << qPrintable(popups().join("|"));
    }, "usb_menu_rows").size(), 2);
    EXPECT_EQ(gt::gallery(mw, "usbMenuWindow", [&] {
        closePopups();
        deliver(frame(2960, 0, 1));
        deliver(frame(2963, 1, 10));
        deliver(frame(2999, 1, 60));
        // The percent's popup over the wait's.
        EXPECT_FALSE(popups().isEmpty());
    }, "usb_menu_wait").size(), 2);
    QStringList waiting = popups();
    EXPECT_EQ(gt::gallery(mw, "usbMenuWindow", [&] {
        closePopups();
        deliver(frame(2960, 0, 1));
        deliver(frame(2963, 2, 0));
        EXPECT_EQ(popups().size(), 1);
    }, "usb_menu_result").size(), 2);
    EXPECT_NE(popups(), waiting);
    closePopups();
}

// ---- log export by date ---------------------------------------------------

TEST_F(UsbScreens, LogExportChecksTheDatesBeforeSending) {
    noShot();  // its gallery shot the screen, which it leaves in the gallery's English
    struct Case {
        const char *start, *end;
        const char *popup;  // null: sent
        QByteArray payload;
    } cases[] = {
        {"2024-03-05", "2024-03-05", nullptr, QByteArray::fromHex("180305180305")},
        {"2024-02-29", "2024-03-01", nullptr, QByteArray::fromHex("18021d180301")},
        {"1999-12-30", "2099-12-31", nullptr, QByteArray::fromHex("630c1e630c1f")},
        {"2024-03-06", "2024-03-05", "ListItem_CheckInputRange", {}},
        {"2024-05-00", "2024-05-01", "ListItem_CheckInputRange", {}},
        {"2024-00-00", "2024-05-01", "ListItem_CheckInputRange", {}},
        {"2024-03-0", "2024-03-05", "ListItem_CheckInputRange", {}},
        {"2099-12-31", "2100-01-01", "ListItem_CheckInputRange", {}},
        {"2024-13-01", "2024-12-01", "ListItem_InputExceedRange", {}},
        {"2024-00-10", "2024-12-01", "ListItem_InputExceedRange", {}},
        {"2023-02-29", "2023-03-01", "ListItem_InputExceedRange", {}},
        {"2024-04-01", "2024-04-31", "ListItem_InputExceedRange", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.end);
        closePopups();
        go("UsbOutLogWindow");
        mw->StartMenuTimer();
        auto *start = child<TextEdit>("UsbOutLogWindow", "startDate");
        auto *end = child<TextEdit>("UsbOutLogWindow", "endDate");
        ASSERT_TRUE(start && end);
        EXPECT_EQ(start->text(), boardNow().date().toString("yyyy-MM-dd"));
        start->setText(c.start);
        end->setText(c.end);
        peer.clear();
        ASSERT_TRUE(tap(barButton("UsbOutLogWindow", 2)));
        if (!c.popup) {
            std::vector<gt::Frame> f = usbFrames();
            ASSERT_EQ(f.size(), 1u);
            EXPECT_EQ((Cmd{f[0].cmd, f[0].p1, f[0].p2}), (Cmd{1963, 9, 1}));
            EXPECT_EQ(f[0].payload.toHex(), c.payload.toHex());
            EXPECT_EQ(active(), "usbMenuWindow");
            EXPECT_FALSE(mw->isMenuTimerActive());
        } else {
            EXPECT_TRUE(sent().empty());
            EXPECT_TRUE(gt::waitUntil([&] { return soundsOf(203) == 1; }, 2000));
            EXPECT_TRUE(popupShows(c.popup));
            EXPECT_EQ(active(), "UsbOutLogWindow");
        }
        go("stayWindow");
    }
    closePopups();
    go("UsbOutLogWindow");
    mw->StartMenuTimer();
    peer.clear();
    ASSERT_TRUE(tap(child<MenuButtonDepth3>("UsbOutLogWindow", "Button_ExportAllLog")));
    ASSERT_EQ(usbFrames().size(), 1u);
    EXPECT_EQ(sent(), (std::vector<Cmd>{{1963, 1, 1}}));
    EXPECT_TRUE(usbFrames()[0].payload.isEmpty());
    EXPECT_EQ(active(), "usbMenuWindow");
    EXPECT_FALSE(mw->isMenuTimerActive());
    gt::gallery(mw, "UsbOutLogWindow", nullptr, "usb_log_export");
}

} // namespace
