// The administrator menu, the event-log search and list and the service and
// information screens, driven through a fake term_main: frames in, frames and
// screens out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>

#include "combobox.h"
#include "dialogform.h"
#include "guitest.h"
#include "infologitem.h"
#include "info_loglist.h"
#include "mainwindow.h"
#include "menubuttondepth2.h"
#include "testsupport.h"
#include "textedit.h"
#include "togglebutton.h"
#include "windowform.h"

using gt::frame;
using gt::word;

namespace {

using gt::Cmd;

QByteArray bytes(std::initializer_list<int> v) {
    QByteArray b;
    for (int x : v)
        b.append(char(x));
    return b;
}

// One GUI_LOGDATA row.
struct LogRow {
    int auth = 1, match = 2, mode = 0, photo = 0, att = 0;
    const char *uid = "1001";
    const char *thumb = "";
    QByteArray bytes() const {
        QByteArray r(68, '\0');
        r[4] = char(auth);
        r[5] = char(match);
        r.replace(6, 6, ::bytes({0x18, 0x03, 0x05, 0x09, 0x05, 0x00}));
        r[16] = char(mode);
        r[17] = char(photo);
        r.replace(18, qMin(16, (int)strlen(uid)), QByteArray(uid).left(16));
        r[34] = char(att);
        r.replace(35, qMin(32, (int)strlen(thumb)), QByteArray(thumb).left(32));
        return r;
    }
};

QByteArray page(const QList<LogRow> &rows, int slotCount = -1) {
    QByteArray p = word(0);
    for (const LogRow &r : rows)
        p += r.bytes();
    for (int i = rows.size(); i < slotCount; i++)
        p += QByteArray(68, '\0');
    return p;
}

class Service : public gt::ScreenTest {
  protected:
    Service() : ScreenTest("service_") {
        menu[152] = 1;
        menu[124] = 0;  // menu timeout 10 s
    }
    // Frames reach the peer a moment after the screen sent them.
    bool sentContains(const std::vector<Cmd> &seq) { return ScreenTest::sentContains(seq, 1000); }
    std::vector<gt::Frame> waitFrames(uint16_t cmd, size_t n, int ms = 1000) {
        gt::waitUntil([&] { return framesOf(cmd).size() >= n; }, ms);
        return framesOf(cmd);
    }
    bool tapIn(const char *screenTitle, const char *parent, const char *name) {
        QWidget *p = child(screenTitle, parent);
        return p && tap(p->findChild<QWidget *>(name));
    }
    bool back(const char *screenTitle) { return tapIn(screenTitle, "top", "leftButton"); }
    // The frames of a sound reach the peer a moment after the screen sent them.
    bool soundCount(int n, int count) {
        return gt::waitUntil([&] { return soundsOf(n) == count; }, 1000);
    }

    // The search screen with the customer number typed; returns the search's
    // 1976 frames.
    std::vector<gt::Frame> search(const QString &customer, const std::function<void()> &choose = nullptr) {
        // Shown anew: the lists start at their first entries and the depth
        // bar's button lock is clear.
        go("stayWindow");
        go("info_logSearchWindow");
        if (choose)
            choose();
        child<TextEdit>("info_logSearchWindow", "customerId")->setText(customer);
        peer.clear();
        tapIn("info_logSearchWindow", "top_depth", "btn1_layout");
        return waitFrames(1976, 1, 300);
    }
    // The list, opened by a search that found `total` events.
    Info_logList *openList(uint32_t total) {
        search("");
        deliver(frame(2976, 0, 0, word((int32_t)total)));
        return qobject_cast<Info_logList *>(mw->getWindow("info_logListWindow"));
    }
    QList<InfoLogItem *> rows() { return mw->getWindow("info_logListWindow")->findChildren<InfoLogItem *>("InfoLogItem"); }
};

// ---- administrator menu ----------------------------------------------------

TEST_F(Service, AdminMenuRowsFollowTheDeviceMode) {
    const char *five[] = {"Button_User", "Button_Enviroment", "Button_Network", "Button_USB", "Button_DeviceSetup"};
    struct Case {
        int mode;
        bool work, cafe;
    } cases[] = {{1, false, false}, {7, false, false}, {0, true, false}, {2, false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        menu[152] = char(c.mode);
        sendMenu();
        go("stayWindow");
        peer.clear();
        go("ktrMenuWindow");
        for (const char *key : five)
            EXPECT_TRUE(child(("ktrMenuWindow"), key)->isVisible()) << key;
        EXPECT_EQ(child("ktrMenuWindow", "Button_WorkSetup")->isVisible(), c.work);
        EXPECT_EQ(child("ktrMenuWindow", "Button_CafeSetup")->isVisible(), c.cafe);
        EXPECT_TRUE(sentContains({{2010, 0, 0}, {2028, 0, 0}, {2011, 0, 0}, {2003, 1, 0}}));
        EXPECT_EQ(plain(child<MenuButtonDepth2>("ktrMenuWindow", "Button_User")->menuTitle->text()),
                  script("Button_User"));
    }
}

TEST_F(Service, AdminMenuOpensItsEntriesAndBackGoesToStandby) {
    mw->enrollFromLive = true;
    mw->kioskEnrollMode = true;
    go("ktrMenuWindow");
    EXPECT_FALSE(mw->enrollFromLive);
    EXPECT_FALSE(mw->kioskEnrollMode);
    struct Case {
        const char *row, *target;
    } cases[] = {{"Button_User", "userMenuWindow"},        {"Button_Enviroment", "enviWindow"},
                 {"Button_Network", "networkMenuWindow"}, {"Button_USB", "usbMenuWindow"},
                 {"Button_DeviceSetup", "setupMenuWindow"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        go("ktrMenuWindow");
        peer.clear();
        ASSERT_TRUE(tap(child("ktrMenuWindow", c.row)));
        EXPECT_EQ(active(), c.target);
        for (const Cmd &s : sent())
            EXPECT_FALSE(s == (Cmd{2003, 0, 0}));
    }
    go("ktrMenuWindow");
    peer.clear();
    ASSERT_TRUE(back("ktrMenuWindow"));
    EXPECT_EQ(active(), "stayWindow");
    EXPECT_TRUE(sentContains({{2003, 0, 0}}));
}

// ---- event-log search --------------------------------------------------------

TEST_F(Service, SearchSendsTheQueryOrRefusesAShortNumber) {
    struct Case {
        const char *typed;
        int frames, p1;
        bool refused;
    } cases[] = {{"", 1, 0, false}, {"12345", 0, 0, true}, {"123456", 1, 1, false}, {"12345678901", 1, 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        closePopups();
        std::vector<gt::Frame> f = search(c.typed);
        ASSERT_EQ((int)f.size(), c.frames);
        EXPECT_EQ(popupWithText(script("Error_EnterEleven")), c.refused);
        EXPECT_TRUE(soundCount(203, c.refused ? 1 : 0));
        if (c.refused)
            continue;
        const QByteArray &q = f[0].payload;
        ASSERT_EQ(q.size(), 40);
        EXPECT_EQ(f[0].p1, c.p1);
        EXPECT_EQ(q.mid(1, 16), QByteArray(c.typed) + QByteArray(16 - (int)strlen(c.typed), '\0'));
        EXPECT_EQ((uint8_t)q[20], 30);
        EXPECT_EQ(q.mid(17, 3), QByteArray(3, '\0'));
        EXPECT_EQ(q.mid(21), QByteArray(19, '\0'));
        EXPECT_TRUE(popupWithText(script("ListItem_WaitASecond")));
    }
    TextEdit *field = child<TextEdit>("info_logSearchWindow", "customerId");
    field->setText("");
    field->setFocus();
    QTest::keyClicks(field, "123456789012");
    EXPECT_EQ(field->text(), "12345678901");
}

TEST_F(Service, SearchViewTypesFollowTheDeviceMode) {
    struct Case {
        int mode, index, value;
    } cases[] = {{1, 1, 6}, {1, 2, 5}, {0, 2, 2}, {2, 5, 5}, {0, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << "/" << c.index);
        menu[152] = char(c.mode);
        sendMenu();
        std::vector<gt::Frame> f = search("", [&] {
            ComboBox *view = child<ComboBox>("info_logSearchWindow", "viewType");
            EXPECT_EQ(view->count(), c.mode == 1 ? 3 : 6);
            view->setCurrentIndex(c.index);
            child<ComboBox>("info_logSearchWindow", "period")->setCurrentIndex(4);
            child<ComboBox>("info_logSearchWindow", "authMethod")->setCurrentIndex(2);
        });
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ((uint8_t)f[0].payload[18], c.value);
        EXPECT_EQ((uint8_t)f[0].payload[17], 4);
        EXPECT_EQ((uint8_t)f[0].payload[19], 2);
    }
}

TEST_F(Service, CountRepliesOpenTheListOnlyForAPendingSearch) {
    // Nothing pending: a count opens nothing, wherever it arrives.
    go("info_logSearchWindow");
    deliver(frame(2976, 0, 0, word(5)));
    EXPECT_EQ(active(), "info_logSearchWindow");
    struct Case {
        const char *name;
        QByteArray payload;
    } empty[] = {{"zero", word(0)}, {"no payload", QByteArray()}, {"short", bytes({5, 0})}};
    for (const auto &c : empty) {
        SCOPED_TRACE(c.name);
        closePopups();
        search("");
        deliver(frame(2976, 0, 0, c.payload));
        EXPECT_EQ(active(), "info_logSearchWindow");
        EXPECT_TRUE(popupWithText(script("ListItem_NoResultsFound")));
        EXPECT_TRUE(soundCount(203, 1));
    }
    // A search whose answer comes after the idle timer went to standby.
    search("");
    go("stayWindow");
    deliver(frame(2976, 0, 0, word(5)));
    EXPECT_EQ(active(), "stayWindow");

    search("123456");
    deliver(frame(2976, 1, 0, bytes({0x5F, 0, 0, 0})));
    EXPECT_EQ(active(), "info_logListWindow");
    std::vector<gt::Frame> f = waitFrames(1975, 1);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].p1, 1);
    ASSERT_EQ(f[0].payload.size(), 40);
    EXPECT_EQ((uint8_t)f[0].payload[0], 1);
    EXPECT_EQ(f[0].payload.mid(1, 6), QByteArray("123456"));
    ASSERT_TRUE(back("info_logListWindow"));
    EXPECT_EQ(active(), "info_logSearchWindow");
    ASSERT_TRUE(back("info_logSearchWindow"));
    EXPECT_EQ(active(), "userMenuWindow");
}

// ---- event-log list ----------------------------------------------------------

TEST_F(Service, ListAsksForPagesAsItIsScrolled) {
    struct Case {
        uint32_t total;
        std::vector<std::pair<uint32_t, int>> pages;
    } cases[] = {{95, {{0, 30}, {30, 30}, {60, 30}, {90, 5}}}, {25, {{0, 30}}}, {60, {{0, 30}, {30, 30}}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.total);
        go("stayWindow");
        Info_logList *list = openList(c.total);
        ASSERT_NE(list, nullptr);
        int shown = 0;
        for (size_t p = 0; p < c.pages.size() + 1; p++) {
            // Each wait is for what is read next, with room for a loaded host.
            std::vector<gt::Frame> f = waitFrames(1975, std::min(p + 1, c.pages.size()), 10000);
            ASSERT_EQ(f.size(), std::min(p + 1, c.pages.size())) << "page " << p;
            if (p < c.pages.size()) {
                const QByteArray &q = f[p].payload;
                uint32_t offset = (uint8_t)q[24] | (uint8_t)q[25] << 8 | (uint8_t)q[26] << 16 | (uint32_t)(uint8_t)q[27] << 24;
                EXPECT_EQ(offset, c.pages[p].first);
                EXPECT_EQ((uint8_t)q[20], c.pages[p].second);
                QList<LogRow> rows;
                for (int i = 0; i < c.pages[p].second && offset + i < c.total; i++)
                    rows << LogRow();
                deliver(frame(2975, 0, (uint8_t)rows.size(), page(rows)));
                ASSERT_TRUE(gt::waitUntil([&] { return !list->isWaiting(); }, 10000));
                // The scroll to the end must meet the rows of this page.
                shown += rows.size();
                ASSERT_TRUE(gt::waitUntil([&] { return this->rows().size() == shown; }, 10000)) << "page " << p;
            }
            tapIn("info_logListWindow", "center", "jump_bottom");
        }
        EXPECT_EQ(this->rows().size(), (int)c.total);
    }
}

TEST_F(Service, ListRowsShowWhatHappened) {
    noShot();  // its gallery shot the screen, which it leaves in the gallery's English
    QImage photo(40, 52, QImage::Format_RGB32);
    photo.fill(Qt::green);
    QString thumbDir = board.path("/mnt/data/thumb/20240305/09").c_str();
    QDir().mkpath(thumbDir);
    ASSERT_TRUE(photo.save(thumbDir + "/0500.jpg", "JPEG"));
    LogRow lunch;
    lunch.mode = 2, lunch.match = 2, lunch.att = 2, lunch.photo = 1, lunch.thumb = "20240305/09/0500.jpg";
    LogRow failed;
    failed.auth = 0, failed.mode = 3;
    LogRow card0;
    card0.match = 0, card0.mode = 1;
    LogRow card1;
    card1.match = 1, card1.mode = 1, card1.uid = "ABCDEFGHIJKLMNOP";
    LogRow oddMode;
    oddMode.mode = 7;
    LogRow escape;
    escape.photo = 1, escape.thumb = "../../etc/x.jpg";
    LogRow absolute;
    absolute.photo = 1, absolute.thumb = "/etc/x.jpg";
    Info_logList *list = openList(7);
    deliver(frame(2975, 0, 7, page({lunch, failed, card0, card1, oddMode, escape, absolute})));
    QList<InfoLogItem *> r = rows();
    ASSERT_EQ(r.size(), 7);
    EXPECT_TRUE(r[0]->date->text().contains("2024.03.05<br>09:05:00 ")) << r[0]->date->text().toStdString();
    QString key0 = plain(r[0]->key->text());
    EXPECT_TRUE(key0.contains(script("ListItem_Lunch"))) << key0.toStdString();
    EXPECT_TRUE(key0.contains(script("ListItem_Face")));
    EXPECT_EQ(plain(r[0]->thumbnail->text()), script("Info_withPhoto"));
    EXPECT_TRUE(plain(r[1]->key->text()).startsWith(script("ListItem_AuthFailed")));
    EXPECT_TRUE(plain(r[2]->key->text()).contains(script("ListItem_Card")));
    EXPECT_TRUE(plain(r[3]->key->text()).contains(script("ListItem_Card")));
    EXPECT_TRUE(plain(r[3]->key->text()).contains(script("ListItem_In")));
    EXPECT_EQ(plain(r[3]->id->text()).trimmed(), "ABCDEFGHIJKLM");
    EXPECT_EQ(plain(r[0]->id->text()).trimmed(), "1001");
    EXPECT_TRUE(plain(r[4]->key->text()).trimmed().isEmpty());
    for (int i : {5, 6}) {
        EXPECT_EQ(plain(r[i]->thumbnail->text()), script("Info_noPhoto")) << i;
        EXPECT_TRUE(r[i]->getThumbPath().isEmpty());
    }
    ASSERT_TRUE(gt::waitUntil([&] { return !list->isWaiting(); }, 3000));
    QWidget *layer = child("info_logListWindow", "showThumbLayer");
    tap(r[5]->widget);
    EXPECT_FALSE(layer->isVisible());
    tap(r[0]->widget);
    EXPECT_TRUE(layer->isVisible());
    QLabel *view = child<QLabel>("info_logListWindow", "pictureView");
    EXPECT_EQ(view->pixmap(Qt::ReturnByValue).size(), QSize(40, 52));
    gt::gallery(mw, "info_logListWindow", [&] {
        deliver(frame(2976, 0, 0, word(7)));
        deliver(frame(2975, 0, 7, page({lunch, failed, card0, card1, lunch, failed, card0})));
        gt::waitUntil([&] { return !list->isWaiting(); }, 3000);
        tap(rows()[0]->widget);
        gt::pump(100);
    }, "info_logListWindow_photo");
    tap(layer);
    EXPECT_FALSE(layer->isVisible());
}

TEST_F(Service, ListSurvivesEmptyShortAndUnansweredPages) {
    Info_logList *list = openList(95);
    // No rows: a popup by the user-id flag, the list stays usable.
    deliver(frame(2975, 0, 0));
    EXPECT_TRUE(popupWithText(script("ListItem_NoResultsFound")));
    EXPECT_FALSE(list->isWaiting());
    closePopups();
    deliver(frame(2975, 1, 0));
    EXPECT_TRUE(popupWithText(script("ListItem_LastResultFound")));
    EXPECT_TRUE(soundCount(203, 2));
    // p2 beyond the payload: only the rows that arrived.
    QList<LogRow> ten;
    for (int i = 0; i < 10; i++)
        ten << LogRow();
    deliver(frame(2975, 0, 30, page(ten)));
    EXPECT_EQ(rows().size(), 10);
    deliver(frame(2975, 0, 3, bytes({1, 0})));
    EXPECT_EQ(rows().size(), 10);
    // While a page is awaited the jumps do nothing.
    peer.clear();
    tapIn("info_logListWindow", "center", "jump_bottom");
    ASSERT_EQ(waitFrames(1975, 1).size(), 1u);
    ASSERT_TRUE(list->isWaiting());
    tapIn("info_logListWindow", "center", "jump_bottom");
    tapIn("info_logListWindow", "center", "jump_top");
    EXPECT_EQ(framesOf(1975).size(), 1u);
    // No answer at all: the popup ends with an error and the list is free.
    QTimer *limit = list->findChild<QTimer *>("waitLimit");
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(limit->interval(), 180000);
    EXPECT_TRUE(limit->isActive());
    limit->start(50);
    ASSERT_TRUE(gt::waitUntil([&] { return !list->isWaiting(); }, 2000));
    EXPECT_TRUE(popupWithText(script("Error_NoResponse")));
    EXPECT_TRUE(soundCount(203, 1));
    tapIn("info_logListWindow", "center", "jump_bottom");
    EXPECT_EQ(waitFrames(1975, 2).size(), 2u);
}

// ---- upgrade, registration, cloud -------------------------------------------------

TEST_F(Service, UpgradeScreenStaysOnceShown) {
    EXPECT_EQ(labelText("upgradingWindow", "main_info"), "TextLabel");
    EXPECT_EQ(labelText("upgradingWindow", "sub_info"), "TextLabel");
    go("ktrMenuWindow");
    deliver(frame(2990, 2, 7));
    EXPECT_EQ(active(), "upgradingWindow");
    EXPECT_EQ(labelText("upgradingWindow", "main_info"), script("Upgrading_WindowMain"));
    EXPECT_EQ(labelText("upgradingWindow", "sub_info"), script("Upgrading_WindowSub"));
    EXPECT_FALSE(child<QLabel>("upgradingWindow", "img")->pixmap(Qt::ReturnByValue).isNull());
    deliver(frame(3010, 0, 1, QByteArray(140, '\0')));
    EXPECT_EQ(active(), "upgradingWindow");
    mw->StartMenuTimer(1, "stayWindow");
    gt::pump(1300);
    EXPECT_EQ(active(), "upgradingWindow");
}

TEST_F(Service, RegistrationModeSendsItsSevenBytes) {
    for (int b : {159, 161, 162, 163, 164, 165, 166})
        menu[b] = 1;
    sendMenu();
    go("setupRegistModeWindow");
    tapIn("setupRegistModeWindow", "top_depth", "btn_layout");
    std::vector<gt::Frame> f = waitFrames(1982, 1);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].p1, 1);
    EXPECT_EQ(f[0].payload, QByteArray(7, 1));
    EXPECT_TRUE(popupWithText(script("Dialog_Saving")));
    // Registration mode off hides its options.
    EXPECT_FALSE(child("setupRegistModeWindow", "Button_RegistAutoID")->isVisible());
    EXPECT_FALSE(child("setupRegistModeWindow", "Button_RegistRetainUserData")->isVisible());
    shotNow();

    menu[164] = 0;
    sendMenu();
    go("stayWindow");
    go("setupRegistModeWindow");
    peer.clear();
    auto side = [&](int byte, const char *which) {
        QWidget *t = child("setupRegistModeWindow", QString("toggle_%1").arg(byte).toLatin1().constData());
        // As a touch on that side (the kit's touch path has its own tests).
        qobject_cast<ToggleButton *>(t)->setPressedButton(which[0] == 'l' ? 0 : 1);
        gt::pump(20);
    };
    side(161, "left");
    EXPECT_TRUE(child("setupRegistModeWindow", "Button_RegistAutoID")->isVisible());
    EXPECT_FALSE(child("setupRegistModeWindow", "Button_RegistRetainUserData")->isVisible());
    side(159, "left");
    side(163, "left");
    side(162, "right");
    side(165, "right");
    child<ComboBox>("setupRegistModeWindow", "method")->setCurrentIndex(1);
    tapIn("setupRegistModeWindow", "top_depth", "btn_layout");
    f = waitFrames(1982, 1);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].payload, bytes({0, 0, 1, 0, 0, 1, 2}));
    EXPECT_EQ(mw->guiMenuByte(166), 2);
    deliver(frame(2982, 1, 0));
    EXPECT_FALSE(popupWithText(script("Dialog_SaveComplate")));
    deliver(frame(2982, 0, 0));
    EXPECT_TRUE(popupWithText(script("Dialog_SaveComplate")));
    EXPECT_TRUE(gt::waitUntil([&] { return !popupWithText(script("Dialog_SaveComplate")); }, 2500));
    ASSERT_TRUE(back("setupRegistModeWindow"));
    EXPECT_EQ(active(), "setupMenuWindow");
}

TEST_F(Service, CloudSettingsAreCheckedAndSent) {
    menu[154] = 1;
    menu.replace(280, 6, "SITE01");
    sendMenu();
    go("cloudWindow");
    TextEdit *address = child<TextEdit>("cloudWindow", "address");
    TextEdit *port = child<TextEdit>("cloudWindow", "port");
    EXPECT_EQ(address->text(), "0.0.0.0");
    address->setText("10.0.0.5");
    EXPECT_EQ(address->text(), "10.0.0.5");
    port->setText("8080");
    peer.clear();
    tapIn("cloudWindow", "top_depth", "btn1_layout");
    QByteArray expect = bytes({0xC5, 0x02, 0xC2, 0x07, 0x02, 0x00, 0x17, 0x00, 0x01, 0x90, 0x1F, 0x0A, 0x00, 0x00, 0x05,
                               0x53, 0x49, 0x54, 0x45, 0x30, 0x31}) + QByteArray(10, '\0');
    EXPECT_TRUE(gt::waitUntil([&] { return peer.bytes().contains(expect); }, 1000));
    EXPECT_EQ(mw->guiMenuByte(248), 10);
    EXPECT_EQ(mw->guiMenuByte(251), 5);
    go("stayWindow");
    go("cloudWindow");
    EXPECT_EQ(address->text(), "10.0.0.5");
    EXPECT_EQ(port->text(), "8080");

    struct Case {
        const char *port, *address, *popup;
        QByteArray ip;  // empty: nothing sent
    } cases[] = {{"0", "1.2.3.4", "ListItem_Between1N65535", {}},
                 {"65536", "1.2.3.4", "ListItem_Between1N65535", {}},
                 {"", "1.2.3.4", "ListItem_Between1N65535", {}},
                 {"80", "256.1.1.1", "ListItem_ServerIpExceededInputRange", {}},
                 {"80", "", "ListItem_CheckInputRangeIp", {}},
                 {"65535", "12.34.5.", nullptr, bytes({0x0C, 0x22, 0x05, 0x00})}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.port << " " << c.address);
        closePopups();
        go("stayWindow");
        go("cloudWindow");
        port->setText(c.port);
        address->setText(c.address);
        peer.clear();
        tapIn("cloudWindow", "top_depth", "btn1_layout");
        std::vector<gt::Frame> f = waitFrames(1986, 1, c.popup ? 200 : 1000);
        if (c.popup) {
            EXPECT_TRUE(f.empty());
            EXPECT_TRUE(popupWithText(script(c.popup)));
            EXPECT_TRUE(soundCount(203, 1));
        } else {
            ASSERT_EQ(f.size(), 1u);
            EXPECT_EQ(f[0].payload.mid(3, 4), c.ip);
        }
    }
    menu[154] = 0;
    menu.replace(242, 2, bytes({80, 0}));
    menu.replace(248, 4, bytes({10, 0, 0, 5}));
    sendMenu();
    go("stayWindow");
    go("cloudWindow");
    EXPECT_EQ(child<ToggleButton>("cloudWindow", "use")->getPressedButton(), 1);
    peer.clear();
    tapIn("cloudWindow", "top_depth", "btn1_layout");
    std::vector<gt::Frame> f = waitFrames(1986, 1);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ((uint8_t)f[0].payload[0], 2);
    EXPECT_FALSE(child("cloudWindow", "Button_CLOUD_PW")->isVisible());
    ASSERT_TRUE(back("cloudWindow"));
    EXPECT_EQ(active(), "networkMenuWindow");
}

// ---- information and destination ------------------------------------------------

TEST_F(Service, DeviceInformationShowsVersionsAndHidesTheFactoryMenu) {
    menu.replace(48, 6, "1.2.34");
    menu.replace(78, 5, "5.4.0");
    struct Case {
        int byte;
        const char *shown;
    } cases[] = {{0x10, "V1.0"}, {0xAB, "V10.11"}, {0x09, "V0.9"}};
    for (const Case &c : cases) {
        menu[105] = char(c.byte);
        menu[106] = char(c.byte);
        sendMenu();
        go("stayWindow");
        go("info_readerWindow");
        EXPECT_EQ(labelText("info_readerWindow", "Button_HWVerMain_value"), c.shown);
        EXPECT_EQ(labelText("info_readerWindow", "Button_HWVerIO_value"), c.shown);
    }
    EXPECT_EQ(labelText("info_readerWindow", "Button_FWVer_value"), "1.2.34");
    EXPECT_EQ(labelText("info_readerWindow", "Button_KernelVer_value"), "5.4.0");
    EXPECT_EQ(labelText("info_readerWindow", "Button_BuildType_value"), "RQ2400 MLNVE");
    peer.clear();
    ASSERT_TRUE(back("info_readerWindow"));
    EXPECT_EQ(active(), "setupMenuWindow");
    gt::pump(100);
    // Only the setup menu's own request for the user counters.
    for (const auto &c : sent())
        EXPECT_EQ(c.cmd, 1933);
    go("info_readerWindow");
    tapIn("info_readerWindow", "top", "factory");
    EXPECT_EQ(active(), "factoryMenuWindow");
    EXPECT_TRUE(sentContains({{4000, 0, 0}}));
}

TEST_F(Service, ControllerInformationTakesOnlyWholeRecords) {
    QByteArray rec = bytes({1, 2, 3, 4, 5, 6, 7, 2, 9, 15, 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0xFE, 0x18, 3, 5, 9, 5, 0});
    // Not shown: not delivered.
    deliver(frame(2972, 0, 0, rec));
    go("info_conWindow");
    EXPECT_EQ(labelText("info_conWindow", "Button_Date_value"), "");
    deliver(frame(2972, 0, 0));
    EXPECT_EQ(labelText("info_conWindow", "Button_Date_value"), "");
    deliver(frame(2972, 0, 0, rec));
    const char *expect[][2] = {{"Button_Date_value", "2024/3/5"}, {"Button_Time_value", "09:05:00"},
                               {"Button_FWVer_value", "V2.15"},   {"Button_CRT_value", "1234567"},
                               {"Button_MAC_value", "00:1a:2b:3c:4d:fe"}};
    QByteArray other = rec;
    other[16] = 30;
    for (const QByteArray &f : {frame(2972, 1, 0, other), frame(2972, 0, 0, other.left(21)), frame(2972, 0, 0)}) {
        deliver(f);
        for (auto &e : expect)
            EXPECT_EQ(labelText("info_conWindow", e[0]), e[1]);
    }
    ASSERT_TRUE(back("info_conWindow"));
    EXPECT_EQ(active(), "setupMenuWindow");
}

TEST_F(Service, KeyDataShowsFixedTexts) {
    go("info_keyDataWindow");
    EXPECT_EQ(labelText("info_keyDataWindow", "Button_CardKey_value"), script("Info_isExists"));
    EXPECT_EQ(labelText("info_keyDataWindow", "Button_MobileKeySource_value"), "-");
    shotNow();
    ASSERT_TRUE(back("info_keyDataWindow"));
    EXPECT_EQ(active(), "setupMenuWindow");
}

TEST_F(Service, DestinationIsStoredAndTheEnrolmentGoesOn) {
    struct Case {
        const char *typed;
        int method;
        const char *next;
        int stored;  // -1: refused
    } cases[] = {{"12", 0, "userEnroll_cardTagWindow", 12},
                 {"", 2, "userEnroll_cardTagWindow", 0},
                 {"7", 1, "userEnroll_FaceWindow", 7},
                 {"300", 0, "InputDestinationForm", -1},
                 {"256", 1, "InputDestinationForm", -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        closePopups();
        uint8_t user[486] = {0};
        user[1] = (uint8_t)c.method;
        user[436] = 99;
        mw->SetGuiUser(user);
        go("stayWindow");
        peer.clear();
        go("InputDestinationForm");
        EXPECT_TRUE(sentContains({{2003, 1, 0}}));
        peer.clear();
        child<TextEdit>("InputDestinationForm", "uid")->setText(c.typed);
        tapIn("InputDestinationForm", "top_depth", "btn1_layout");
        EXPECT_EQ(active(), c.next);
        mw->GetGuiUser(user);
        EXPECT_EQ(user[436], c.stored < 0 ? 99 : c.stored);
        if (c.stored < 0) {
            EXPECT_TRUE(popupWithText(script("ListItem_InputExceedRange")));
            EXPECT_TRUE(soundCount(203, 1));
            for (const Cmd &s : sent())
                EXPECT_EQ(s.cmd, 1908);
        } else if (c.method == 1) {
            waitFrames(2010, 1);
            std::vector<gt::Frame> f = peer.answers();
            ASSERT_GE(f.size(), 3u);
            EXPECT_EQ(f[0].cmd, 1908);
            EXPECT_EQ(f[0].payload, bytes({6, 0}));
            EXPECT_TRUE(sentContains({{1908, 0, 0}, {2011, 2, 0}, {2010, 1, 1}}));
        } else {
            EXPECT_TRUE(sentContains({{1921, 0, 0}}));
        }
    }
}

TEST_F(Service, DestinationReturnsToStandbyWhenIdle) {
    go("InputDestinationForm");
    peer.clear();
    ASSERT_TRUE(gt::waitUntil([&] { return active() == "stayWindow"; }, 12000));
    EXPECT_TRUE(sentContains({{1905, 1, 0}}));
}

// ---- gallery -------------------------------------------------------------------

TEST_F(Service, Gallery) {
    noShot();  // its shots are the gallery's own
    menu[152] = 0;
    menu[154] = 1;
    menu.replace(48, 7, "2.10.04");
    menu.replace(78, 6, "4.1.15");
    menu[105] = 0x12;
    menu[106] = 0x10;
    menu.replace(242, 2, bytes({0x90, 0x1F}));
    menu.replace(248, 4, bytes({192, 168, 0, 10}));
    for (int b : {159, 161, 162, 163, 164, 165})
        menu[b] = 0;
    menu[166] = 2;
    sendMenu();
    for (const char *t : {"ktrMenuWindow", "info_logSearchWindow", "upgradingWindow", "setupRegistModeWindow",
                          "cloudWindow", "info_readerWindow", "info_keyDataWindow", "InputDestinationForm"}) {
        EXPECT_EQ(gt::gallery(mw, t, nullptr, QString("service_") + t).size(), 2) << t;
        if (QWidget *top = child(t, "top")) {
            QLabel *icon = top->findChild<QLabel *>("leftButtonIcon");
            EXPECT_FALSE(icon->pixmap(Qt::ReturnByValue).isNull()) << t << ": the back arrow";
        }
    }
    EXPECT_EQ(gt::gallery(mw, "info_conWindow", [&] {
                  deliver(frame(2972, 0, 0, bytes({1, 2, 3, 4, 5, 6, 7, 2, 9, 15, 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0xFE,
                                                   0x18, 3, 5, 9, 5, 0})));
              }, "service_info_conWindow").size(), 2);
    EXPECT_EQ(gt::gallery(mw, "info_logListWindow", [&] {
                  QList<LogRow> rows;
                  for (int i = 0; i < 6; i++) {
                      LogRow r;
                      r.mode = i % 5, r.match = 1 + i % 2, r.auth = i != 3, r.photo = i % 2;
                      r.uid = i % 2 ? "20240001" : "7";
                      r.thumb = "20240305/09/0500.jpg";
                      rows << r;
                  }
                  deliver(frame(2976, 0, 0, word(6)));
                  deliver(frame(2975, 0, 6, page(rows)));
                  auto *list = qobject_cast<Info_logList *>(mw->getWindow("info_logListWindow"));
                  gt::waitUntil([&] { return !list->isWaiting(); }, 3000);
              }, "service_info_logListWindow").size(), 2);
}

} // namespace
