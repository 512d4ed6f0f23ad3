// End to end on a simulated board with term_main and term_io: the TCP/IP and
// dynamic-DNS screens save through term_main into the settings file and the
// simulated eth0, and show the values again after term_main is restarted.
#include <arpa/inet.h>

#include <QApplication>
#include <QTextDocumentFragment>

#include "dialogform.h"
#include "settingsroad.h"
#include "term/crypto.h"
#include "textedit.h"
#include "togglebutton.h"
#include "windowform.h"

using namespace std::chrono_literals;

namespace {

class GuiTcpIpRoad : public settingsroad::Road {
  public:
    void SetUp() override {
        Road::SetUp();
        // The simulated DHCP server's lease.
        tt::writeFile(board.path("/etc/net/dhcp-lease"), "10.20.30.40 255.255.0.0 10.20.0.1\n");
    }
    void TearDown() override {
        delete mw;
        mw = nullptr;
        stop();
    }
    void start() {
        ASSERT_NO_FATAL_FAILURE(startDaemons(peers::ROAD_IO));
        // The snapshot of this term_main has arrived.
        ASSERT_NO_FATAL_FAILURE(openWindow([&] { return mw->guiMenuByte(296) == 0x02; }, 15000));
    }
    void stop() {
        stopDaemons();
        // Nothing of this run's snapshot is left for the next one to show,
        // and its link is gone.
        uint8_t blank[380] = {0};
        if (mw) {
            mw->SetGuiMenu(blank);
            EXPECT_TRUE(gt::waitUntil([&] { return !mw->isLinkUp(); }, 10000));
        }
    }
    void show(const char *title) {
        mw->changeWindow("stayWindow");
        ASSERT_EQ(mw->changeWindow(title), 0);
        gt::pump(100);
    }
    QString field(const char *name) { return child<TextEdit>(name)->text(); }
    std::string eth0(const char *file) {
        std::string s = tt::readFile(board.path(std::string("/sys/class/net/eth0/") + file));
        return s.substr(0, s.find('\n'));
    }
};

struct RoadCase {
    const char *name, *screen;
    std::function<void(GuiTcpIpRoad *)> edit;
    std::vector<std::pair<int, uint8_t>> bytes;  // settings bytes after the save
    std::function<bool(GuiTcpIpRoad *)> held;    // what the board and the screen show after the save
    std::function<bool(GuiTcpIpRoad *)> shown;   // the screen after the restart
};

TEST_F(GuiTcpIpRoad, NetworkSettingsReachTheBoardAndSurviveARestart) {
    std::vector<RoadCase> cases = {
        {"static address, UPnP kept", "tcpIpWindow",
         [](GuiTcpIpRoad *t) {
             t->child<TextEdit>("address")->setText("192.168.7.50");
             t->child<TextEdit>("gateway")->setText("192.168.7.1");
             t->child<TextEdit>("mask")->setText("255.255.255.0");
         },
         {{176, 0}, {180, 192}, {181, 168}, {182, 7}, {183, 50}, {184, 192}, {187, 1}, {188, 255}, {191, 0}, {204, 1}},
         [](GuiTcpIpRoad *t) { return t->eth0("inet") == "192.168.7.50" && t->field("address") == "192.168.7.50"; },
         [](GuiTcpIpRoad *t) { return t->field("address") == "192.168.7.50" && t->field("gateway") == "192.168.7.1"; }},
        {"DHCP", "tcpIpWindow", [](GuiTcpIpRoad *t) { t->child<ToggleButton>("ipMode")->setPressedButton(1); },
         {{176, 1}, {180, 192}, {183, 9}, {204, 1}},
         [](GuiTcpIpRoad *t) {
             return t->eth0("inet") == "10.20.30.40" && t->field("address") == "10.20.30.40" &&
                    t->field("mask") == "255.255.0.0" && t->field("gateway") == "10.20.0.1";
         },
         [](GuiTcpIpRoad *t) {
             return t->child<ToggleButton>("ipMode")->getPressedButton() == 1 && t->field("address") == "10.20.30.40";
         }},
        {"DDNS port", "ddnsWindow", [](GuiTcpIpRoad *t) { t->child<TextEdit>("port")->setText("9090"); },
         {{228, 9090 & 0xFF}, {229, 9090 >> 8}}, [](GuiTcpIpRoad *) { return true; },
         [](GuiTcpIpRoad *t) { return t->field("port") == "9090"; }},
    };
    for (const RoadCase &c : cases) {
        SCOPED_TRACE(c.name);
        peers::writeSettings(board, [](TmSetEnv &e) {
            e.ip_mode = 0;
            e.ip_addr = inet_addr("192.168.1.9");
            e.gateway = inet_addr("192.168.1.1");
            e.netmask = inet_addr("255.255.255.0");
            e.upnp_on = 1;
            e.ddns_server = inet_addr("192.168.0.50");
            e.ddns_port = 8080;
        });
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_NO_FATAL_FAILURE(show(c.screen));
        c.edit(this);
        // The popups of the case before are gone.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<DialogForm *>(w))
                w->hide();
        QMetaObject::invokeMethod(mw->getActivateWindowForm(), "saveButtonTouch");
        EXPECT_TRUE(popupWith("ListItem_NetworkConfigurationComplete", 30000)) << main.output();
        ASSERT_TRUE(tt::waitFor([&] { return settingsroad::holds(board, c.bytes); }, 5s)) << "settings file: " << QByteArray::fromStdString(settings()).mid(176, 56).toHex(' ').toStdString();
        EXPECT_TRUE(c.held(this));
        stop();
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_NO_FATAL_FAILURE(show(c.screen));
        EXPECT_TRUE(gt::waitUntil([&] { return c.shown(this); }, 5000));
        stop();
        mw->changeWindow("stayWindow");
    }
}

} // namespace
