// The TCP/IP and dynamic-DNS settings screens through a fake term_main: the
// frames a save sends, the input it refuses, the answers and the waits.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTextDocumentFragment>

#include "dialogform.h"
#include "guitest.h"
#include "mainwindow.h"
#include "tcp_window.h"
#include "testsupport.h"
#include "textedit.h"
#include "togglebutton.h"
#include "touchkeyform.h"
#include "windowform.h"

using gt::frame;

namespace {

struct SaveCase {
    const char *name;
    std::vector<std::pair<int, int>> bytes;             // snapshot changes
    std::vector<std::pair<const char *, QString>> typed; // field texts
    const char *frame;                                   // empty: refused
    const char *popup;                                   // what the save shows
};

class TcpIp : public gt::ScreenTest {
  protected:
    TcpIp() : ScreenTest("tcpip_") { menuAtStart = false; }
    void SetUp() override {
        // What the simulated eth0 holds right now (a DHCP lease).
        tt::writeFile(board.path("/sys/class/net/eth0/inet"), "172.16.5.40\n");
        tt::writeFile(board.path("/sys/class/net/eth0/netmask"), "255.255.0.0\n");
        tt::writeFile(board.path("/etc/net/gateway"), "172.16.0.1\n");
        ScreenTest::SetUp();
        base = QByteArray(380, '\0');
        auto set = [&](int off, std::initializer_list<int> v) {
            for (int b : v)
                base[off++] = char(b);
        };
        set(0, {1, 0, 2});
        set(124, {3});
        // Static, direction 1, poll 3 s, 192.168.1.20 / 192.168.1.1 / 255.255.255.0,
        // a stored server port of 0, server 10.0.0.9, UPnP on.
        set(225, {0, 1, 3, 192, 168, 1, 20, 192, 168, 1, 1, 255, 255, 255, 0, 0, 0});
        set(248, {10, 0, 0, 9, 1});
        // DDNS 192.168.0.50, "ABC1234", used, peer not used, port 8080.
        set(260, {192, 168, 0, 50});
        base.replace(264, 7, "ABC1234");
        set(276, {0, 1, 0x90, 0x1F});
        set(296, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E});
    }
    // Shows `title` on the snapshot with `bytes` changed.
    void open(const char *title, std::vector<std::pair<int, int>> bytes = {}) {
        QByteArray snapshot = base;
        for (auto b : bytes)
            snapshot[b.first] = char(b.second);
        mw->changeWindow("stayWindow");
        ASSERT_NO_FATAL_FAILURE(holdMenu(snapshot));
        ASSERT_EQ(mw->changeWindow(title), 0) << title;
        gt::pump(30);
        closePopups();
        peer.clear();
    }
    void save() { QMetaObject::invokeMethod(mw->getActivateWindowForm(), "saveButtonTouch"); }
    // The network settings frames sent, as hex; waits for `atLeast` of them,
    // or a while when none is expected.
    QStringList sent(int atLeast = 0) {
        auto settings = [&] {
            QStringList out;
            for (const gt::Frame &f : peer.answers())
                if (f.cmd == 1986 || f.cmd == 1987)
                    out << QString(frame(f.cmd, f.p1, f.p2, f.payload).toHex(' ')).toUpper();
            return out;
        };
        if (atLeast > 0)
            gt::waitUntil([&] { return settings().size() >= atLeast; }, 3000);
        else
            gt::pump(200);
        return settings();
    }
    int sounds203() {
        // Whatever the screen sent until now has arrived.
        EXPECT_TRUE(peer.sync(mw));
        int n = 0;
        for (const gt::Frame &f : peer.frames())
            n += f.cmd == 1908 && f.payload == QByteArray("\xCB\x00", 2);
        return n;
    }
    // Opens `title` on the case's snapshot, types, saves: one frame as the
    // case says, or none, its popup and sound 203.
    void saveCase(const char *title, const SaveCase &c) {
        ASSERT_NO_FATAL_FAILURE(open(title, c.bytes));
        for (auto &t : c.typed)
            child<TextEdit>(t.first)->setText(t.second);
        save();
        QStringList s = sent(*c.frame ? 1 : 0);
        if (*c.frame) {
            ASSERT_EQ(s.size(), 1);
            EXPECT_EQ(s[0].toStdString(), c.frame);
            EXPECT_EQ(sounds203(), 0);
        } else {
            EXPECT_TRUE(s.isEmpty()) << s.join("|").toStdString();
            EXPECT_TRUE(popupWith(c.popup)) << popups().join("|").toStdString();
            EXPECT_EQ(sounds203(), 1);
        }
    }
    TCP_Window *tcp() { return qobject_cast<TCP_Window *>(mw->getWindow("tcpIpWindow")); }

    QByteArray base;
};

// Tails of 1986: port, four zero bytes, the server address.
#define TAIL "00 00 00 00 00 00 0A 00 00 09"

TEST_F(TcpIp, TcpIpSaveSendsTheOfferedAddressesOrRefusesThem) {
    const char *wait = "ListItem_ConfiguringNet";
    std::vector<SaveCase> cases = {
        {"new address; the stored port 0 is not offered, not checked", {}, {{"address", "10.1.2.3"}},
         "C5 02 C2 07 01 00 1A 00 00 01 03 01 0A 01 02 03 C0 A8 01 01 FF FF FF 00 " TAIL, wait},
        {"an empty group is stored as 0", {}, {{"address", "10.1..1"}},
         "C5 02 C2 07 01 00 1A 00 00 01 03 01 0A 01 00 01 C0 A8 01 01 FF FF FF 00 " TAIL, wait},
        {"UPnP off and poll time 0 pass as they are", {{227, 0}, {252, 0}}, {},
         "C5 02 C2 07 01 00 1A 00 00 01 00 00 C0 A8 01 14 C0 A8 01 01 FF FF FF 00 " TAIL, wait},
        {"DHCP sends the stored static octets", {{225, 1}}, {{"address", "1.2.3.4"}},
         "C5 02 C2 07 01 00 1A 00 01 01 03 01 C0 A8 01 14 C0 A8 01 01 FF FF FF 00 " TAIL, wait},
        {"address group of 300", {}, {{"address", "10.1.2.300"}}, "", "ListItem_IpAddressExceededInputRange"},
        {"address emptied", {}, {{"address", ""}}, "", "ListItem_CheckInputRangeIpAddress"},
        {"address under 7 characters", {}, {{"address", "1.2.3"}}, "", "ListItem_CheckInputRangeIpAddress"},
        {"gateway group of 256", {}, {{"gateway", "192.168.1.256"}}, "", "ListItem_GatewayExceededInputRange"},
        {"gateway emptied", {}, {{"gateway", ""}}, "", "ListItem_CheckInputRangeGateway"},
        {"mask group of 999", {}, {{"mask", "255.999.0.0"}}, "", "ListItem_SubnetMaskExceededInputRange"},
        {"mask emptied", {}, {{"mask", ""}}, "", "ListItem_CheckInputRangeSubnetMask"},
        {"good address, bad gateway", {}, {{"address", "10.9.9.9"}, {"gateway", "300.1.1.1"}}, "",
         "ListItem_GatewayExceededInputRange"},
    };
    for (const SaveCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(saveCase("tcpIpWindow", c));
        EXPECT_EQ(tcp()->isWaiting(), *c.frame != 0);
        if (*c.frame) {
            EXPECT_TRUE(popupWith(c.popup)) << popups().join("|").toStdString();
            uint8_t m[380];
            mw->GetGuiMenu(m);
            EXPECT_EQ(QByteArray((const char *)m + 228, 12).toHex(' ').toUpper().toStdString(),
                      std::string(c.frame).substr(36, 35)) << "the shell holds the saved copy";
            peer.send(frame(2986, 0, 0));
            EXPECT_TRUE(popupWith("ListItem_NetworkConfigurationComplete"));
        }
    }
    // The refused address of the last case is gone on the next show.
    ASSERT_NO_FATAL_FAILURE(open("tcpIpWindow"));
    EXPECT_EQ(child<TextEdit>("address")->text(), "192.168.1.20");
}

TEST_F(TcpIp, DhcpShowsWhatEth0HoldsGreyed) {
    ASSERT_NO_FATAL_FAILURE(open("tcpIpWindow"));
    EXPECT_EQ(child<TextEdit>("address")->text(), "192.168.1.20");
    EXPECT_FALSE(child<TextEdit>("address")->getDisabled());
    EXPECT_EQ(child<TextEdit>("mac")->text(), "00.1A.2B.3C.4D.5E");
    EXPECT_TRUE(child<TextEdit>("mac")->getDisabled());
    child<ToggleButton>("ipMode")->setPressedButton(1);
    struct {
        const char *field, *shown;
    } rows[] = {{"address", "172.16.5.40"}, {"gateway", "172.16.0.1"}, {"mask", "255.255.0.0"}};
    for (auto &r : rows) {
        EXPECT_EQ(child<TextEdit>(r.field)->text(), r.shown) << r.field;
        EXPECT_TRUE(child<TextEdit>(r.field)->getDisabled()) << r.field;
    }
    // A greyed field opens no keypad.
    TextEdit *address = child<TextEdit>("address");
    QTest::mouseClick(address, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    gt::pump(50);
    EXPECT_FALSE(mw->getTouchKey() && mw->getTouchKey()->isVisible());

    // No address and no default route on the interface.
    QFile::remove(QString::fromStdString(board.path("/sys/class/net/eth0/inet")));
    QFile::remove(QString::fromStdString(board.path("/etc/net/gateway")));
    ASSERT_NO_FATAL_FAILURE(open("tcpIpWindow", {{225, 1}}));
    EXPECT_EQ(child<TextEdit>("address")->text(), "0.0.0.0");
    EXPECT_EQ(child<TextEdit>("gateway")->text(), "0.0.0.0");
    // Back to static: the stored address again, open for input.
    child<ToggleButton>("ipMode")->setPressedButton(0);
    EXPECT_EQ(child<TextEdit>("address")->text(), "192.168.1.20");
    EXPECT_FALSE(child<TextEdit>("address")->getDisabled());
}

TEST_F(TcpIp, AnswersAndTheOpenWaitEnd) {
    struct Case {
        const char *name;
        QByteArray answer;  // empty: none comes
        const char *popup;
        int sounds;
    } cases[] = {
        {"configured", frame(2986, 0, 0), "ListItem_NetworkConfigurationComplete", 0},
        {"no address came up", frame(2986, 0, 1), "ListItem_NetworkConfigurationFailed", 1},
        {"refused", frame(2986, 1, 0), "ListItem_NetworkConfigurationFailed", 1},
        {"no answer", QByteArray(), "ListItem_NetworkConfigurationFailed", 1},
    };
    tcp()->waitMs = 400;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(open("tcpIpWindow"));
        save();
        ASSERT_EQ(sent(1).size(), 1);
        EXPECT_TRUE(popupWith("ListItem_ConfiguringNet"));
        if (!c.answer.isEmpty()) {
            // term_main's new snapshot comes first: the fields show it.
            QByteArray menu = base;
            menu[231] = char(77);
            peer.send(frame(2908, 0, 0, menu));
            peer.send(c.answer);
        }
        EXPECT_TRUE(popupWith(c.popup, 3000)) << popups().join("|").toStdString();
        EXPECT_FALSE(tcp()->isWaiting());
        EXPECT_FALSE(popups().contains(script("ListItem_ConfiguringNet")));
        EXPECT_EQ(sounds203(), c.sounds);
        if (!c.answer.isEmpty()) {
            EXPECT_EQ(child<TextEdit>("address")->text(), "192.168.1.77");
        }
        EXPECT_EQ(mw->getActivateWindowForm()->getTitle(), "tcpIpWindow");
    }
    // An answer while another screen is shown reaches no popup.
    ASSERT_NO_FATAL_FAILURE(open("ddnsWindow"));
    peer.send(frame(2986, 0, 0));
    gt::pump(300);
    EXPECT_TRUE(popups().isEmpty()) << popups().join("|").toStdString();
}

TEST_F(TcpIp, TapSelectsTheWholeGroup) {
    ASSERT_NO_FATAL_FAILURE(open("tcpIpWindow"));
    TextEdit *address = child<TextEdit>("address");
    address->setText("192.168.001.020");
    for (int want : {0, 4, 8, 12}) {
        int x = 0;
        while (x < address->width() && address->cursorPositionAt(QPoint(x, 28)) != want + 1)
            x++;
        ASSERT_LT(x, address->width()) << want;
        QTest::mouseClick(address, Qt::LeftButton, Qt::NoModifier, QPoint(x, 28));
        ASSERT_TRUE(gt::waitUntil([&] { return address->selectionStart() == want; }, 1000)) << want;
        EXPECT_EQ(address->selectedText().size(), 3);
    }
}

TEST_F(TcpIp, DdnsSaveSendsItsSectionOrRefusesIt) {
    const char *done = "";
    std::vector<SaveCase> cases = {
        {"as stored", {}, {}, "C5 02 C3 07 01 00 14 00 C0 A8 00 32 41 42 43 31 32 33 34 00 00 00 00 00 90 1F 00 01", done},
        {"highest port, short contract number", {}, {{"port", "65535"}, {"contract", "12"}},
         "C5 02 C3 07 01 00 14 00 C0 A8 00 32 31 32 00 00 00 00 00 00 00 00 00 00 FF FF 00 01", done},
        {"not used: the greyed fields are still read", {{276, 1}}, {{"server", "1.2.3.4"}},
         "C5 02 C3 07 01 00 14 00 01 02 03 04 41 42 43 31 32 33 34 00 00 00 00 00 90 1F 01 01", done},
        {"port 65536", {}, {{"port", "65536"}}, "", "ListItem_Between1N65535"},
        {"port of letters", {}, {{"port", "ab"}}, "", "ListItem_Between1N65535"},
        {"stored port 0 while not used", {{276, 1}, {278, 0}, {279, 0}}, {}, "", "ListItem_Between1N65535"},
        {"server emptied", {}, {{"server", ""}}, "", "ListItem_CheckInputRangeIp"},
        {"server group of 999", {}, {{"server", "1.2.3.999"}}, "", "ListItem_ServerIpExceededInputRange"},
    };
    for (const SaveCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(saveCase("ddnsWindow", c));
        if (*c.frame) {
            EXPECT_TRUE(popups().isEmpty()) << "no wait";
        }
    }
    // The answers.
    struct {
        QByteArray answer;
        const char *popup;
        int sounds;
    } answers[] = {{frame(2987, 0, 0), "ListItem_NetworkConfigurationComplete", 0},
                   {frame(2987, 1, 0), "ListItem_NetworkConfigurationFailed", 1}};
    for (auto &a : answers) {
        ASSERT_NO_FATAL_FAILURE(open("ddnsWindow"));
        peer.send(a.answer);
        EXPECT_TRUE(popupWith(a.popup)) << a.popup;
        EXPECT_EQ(sounds203(), a.sounds);
    }
}

TEST_F(TcpIp, DdnsUseRowGreysTheRestAndKeepsThePeerChoice) {
    ASSERT_NO_FATAL_FAILURE(open("ddnsWindow", {{277, 0}}));
    // Shown not used, the peer stored as "not used": greying the toggle, which
    // re-reports its last choice ("use"), does not change it.
    ASSERT_NO_FATAL_FAILURE(open("ddnsWindow", {{276, 1}}));
    for (const char *f : {"server", "port", "contract"})
        EXPECT_TRUE(child<TextEdit>(f)->getDisabled()) << f;
    EXPECT_EQ(child<ToggleButton>("peer")->getPressedButton(), 1);
    EXPECT_EQ(child<TextEdit>("mac")->text(), "00.1A.2B.3C.4D.5E");
    save();
    QStringList s = sent(1);
    ASSERT_EQ(s.size(), 1);
    EXPECT_TRUE(s[0].endsWith("01 01")) << s[0].toStdString();

    // Switching to use opens them at once; an abandoned peer change is gone next time.
    ASSERT_NO_FATAL_FAILURE(open("ddnsWindow", {{276, 1}}));
    child<ToggleButton>("use")->setPressedButton(0);
    for (const char *f : {"server", "port", "contract"})
        EXPECT_FALSE(child<TextEdit>(f)->getDisabled()) << f;
    child<ToggleButton>("peer")->setPressedButton(0);
    QMetaObject::invokeMethod(mw->getActivateWindowForm(), "prevButtonTouch");
    ASSERT_NO_FATAL_FAILURE(open("ddnsWindow"));
    EXPECT_EQ(child<ToggleButton>("peer")->getPressedButton(), 1);
    // A contract number of twelve stored bytes shows its first seven.
    QByteArray menu = base;
    menu.replace(264, 12, "ABCDEFGHIJKL");
    ASSERT_NO_FATAL_FAILURE(holdMenu(menu));
    mw->changeWindow("stayWindow");
    mw->changeWindow("ddnsWindow");
    EXPECT_EQ(child<TextEdit>("contract")->text(), "ABCDEFG");
}

TEST_F(TcpIp, Gallery) {
    noShot();  // its shots are the gallery's own
    ASSERT_NO_FATAL_FAILURE(holdMenu(base));
    QStringList shots = gt::gallery(mw, "tcpIpWindow", nullptr, "tcpIpWindow_settings");
    EXPECT_EQ(shots.size(), 2);
    shots = gt::gallery(mw, "tcpIpWindow", [&] {
        child<ToggleButton>("ipMode")->setPressedButton(1);
        save();
        gt::waitUntil([&] { return popupWith("ListItem_ConfiguringNet"); }, 2000);
    }, "tcpIpWindow_wait");
    EXPECT_EQ(shots.size(), 2);
    closePopups();
    shots = gt::gallery(mw, "ddnsWindow", nullptr, "ddnsWindow_settings");
    EXPECT_EQ(shots.size(), 2);
    shots = gt::gallery(mw, "ddnsWindow", [&] {
        closePopups();  // the other language's, still counting its seconds
        child<TextEdit>("port")->setText("70000");
        save();
        popupWith("ListItem_Between1N65535");
    }, "ddnsWindow_refused");
    EXPECT_EQ(shots.size(), 2);
}

} // namespace
