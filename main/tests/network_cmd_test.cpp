// Network settings commands of the user interface (1986, 1987) through the GUI
// link of a running term_main on a simulated board.
#include <arpa/inet.h>
#include <unistd.h>

#include <algorithm>

#include "linkpeers.h"

using namespace std::chrono_literals;

namespace {

std::vector<uint8_t> tcpPayload(uint8_t mode, uint8_t upnp, const char *ip, const char *gw, const char *mask,
                                size_t size = 26) {
    std::vector<uint8_t> p(size, 0);
    p[0] = mode;
    p[1] = 0;
    p[2] = 5;
    p[3] = upnp;
    struct in_addr a;
    inet_pton(AF_INET, ip, &a);
    memcpy(&p[4], &a.s_addr, 4);
    inet_pton(AF_INET, gw, &a);
    memcpy(&p[8], &a.s_addr, 4);
    inet_pton(AF_INET, mask, &a);
    memcpy(&p[12], &a.s_addr, 4);
    return p;
}

struct NetworkCmd : ::testing::Test {
    tt::Board board;
    tt::Process main;
    peers::GuiClient gui;

    void start(const std::function<void(TmSetEnv &)> &edit) {
        peers::writeSettings(board, edit);
        tt::catchUsr1();
        int before = tt::usr1Count();
        ASSERT_TRUE(main.start("term_main", {""}));
        ASSERT_TRUE(tt::waitFor([&] { return tt::usr1Count() > before; }, 20s)) << main.output();
        ASSERT_TRUE(gui.connect());
    }
    ~NetworkCmd() override {
        gui.close();
        main.signal(SIGINT);
        main.wait(15s);
    }
    std::string settingsAt(size_t off, size_t n) const {
        return tt::readFile(board.path("/mnt/data/db_setenv.dat")).substr(32 + off, n);
    }
    std::string inet() const {
        std::string s = tt::readFile(board.path("/sys/class/net/eth0/inet"));
        return s.substr(0, s.find('\n'));
    }
    std::string upnpMap() const { return tt::readFile(board.path("/etc/net/upnp-map")); }
    std::vector<std::string> ctrlTexts() const {
        return peers::rows(board.path("/mnt/data/db_log1/DB_ctrllog.bin"), "SELECT ACTION || ' ' || ETC FROM T_CTRL_LOG;");
    }
};

} // namespace

TEST_F(NetworkCmd, StaticAddressAppliedSavedAnsweredAndLogged) {
    start([](TmSetEnv &e) { e.ip_mode = 1; e.upnp_on = 0; });
    // One byte short: nothing changes, nothing is answered.
    ASSERT_TRUE(gui.send(MQ_GUI_SET_NETWORK_TCP, 1, 0, tcpPayload(0, 1, "192.168.20.9", "192.168.20.1", "255.255.255.0", 25)));
    EXPECT_FALSE(gui.wait(MQ_MGUI_SET_NETWORK_TCP, nullptr, 1, 2s));

    ASSERT_TRUE(gui.send(MQ_GUI_SET_NETWORK_TCP, 1, 0, tcpPayload(0, 1, "192.168.20.9", "192.168.20.1", "255.255.255.0")));
    peers::Msg m;
    ASSERT_TRUE(gui.wait(MQ_MGUI_SET_NETWORK_TCP, &m, 1, 20s)) << main.output();
    EXPECT_EQ(m.p1, 0);
    EXPECT_EQ(m.p2, 0);
    EXPECT_EQ(inet(), "192.168.20.9");
    EXPECT_EQ(upnpMap(), "80 192.168.20.9\n");
    // Saved at once: mode byte 176 and the address at 180 in network order.
    EXPECT_EQ(settingsAt(176, 1), std::string(1, '\0'));
    EXPECT_EQ(settingsAt(180, 4), std::string("\xc0\xa8\x14\x09", 4));
    EXPECT_TRUE(gui.wait(MQ_MGUI_MENU_ENV, nullptr, 1, 5s));
    auto texts = ctrlTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "9 set network"), texts.end());

    // UPnP switched off: the mapping of the web port goes.
    ASSERT_TRUE(gui.send(MQ_GUI_SET_NETWORK_TCP, 1, 0, tcpPayload(0, 0, "192.168.20.9", "192.168.20.1", "255.255.255.0")));
    ASSERT_TRUE(gui.wait(MQ_MGUI_SET_NETWORK_TCP, nullptr, 2, 20s));
    EXPECT_EQ(upnpMap(), "");
}

TEST_F(NetworkCmd, WebPortChangeDoesNotRemapUntilTheNextSetUp) {
    start([](TmSetEnv &e) {
        e.ip_mode = 0;
        inet_pton(AF_INET, "192.168.30.4", &e.ip_addr);
        inet_pton(AF_INET, "255.255.255.0", &e.netmask);
        e.upnp_on = 1;
        e.web_port = 80;
    });
    ASSERT_TRUE(tt::waitFor([&] { return upnpMap() == "80 192.168.30.4\n"; }, 10s)) << upnpMap();
    std::vector<uint8_t> cloud(23, 0);
    cloud[0] = 1;
    cloud[1] = 0x90;  // 8080
    cloud[2] = 0x1f;
    ASSERT_TRUE(gui.send(MQ_GUI_SET_NETWORK_TCP, 2, 0, cloud));
    peers::Msg m;
    ASSERT_TRUE(gui.wait(MQ_MGUI_SET_NETWORK_TCP, &m, 1, 10s));
    EXPECT_EQ(m.p2, 0);
    EXPECT_EQ(settingsAt(194, 2), std::string("\x90\x1f", 2));
    EXPECT_EQ(upnpMap(), "80 192.168.30.4\n");
    auto texts = ctrlTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "9 set cloud"), texts.end());
}

TEST_F(NetworkCmd, DynamicDnsSettings) {
    start([](TmSetEnv &e) { e.ip_mode = 1; });
    std::vector<uint8_t> ddns = {10, 0, 0, 7, 'h', 'o', 's', 't', '.', 'e', 'x', 0, 0, 0, 0, 0, 0x51, 0x00, 1, 2};
    ASSERT_TRUE(gui.send(MQ_GUI_SET_NETWORK_DDNS, 1, 0, ddns));
    peers::Msg m;
    ASSERT_TRUE(gui.wait(MQ_MGUI_SET_NETWORK_DDNS, &m, 1, 10s));
    EXPECT_EQ(m.p1, 0);
    EXPECT_EQ(settingsAt(212, 4), std::string("\x0a\x00\x00\x07", 4));
    EXPECT_EQ(settingsAt(216, 7), "host.ex");
    EXPECT_EQ(settingsAt(228, 4), std::string("\x51\x00\x01\x02", 4));
    // From the REST side (p1 2) the answer carries p1 1.
    ASSERT_TRUE(gui.send(MQ_GUI_SET_NETWORK_DDNS, 2, 0, ddns));
    ASSERT_TRUE(gui.wait(MQ_MGUI_SET_NETWORK_DDNS, &m, 2, 10s));
    EXPECT_EQ(gui.of(MQ_MGUI_SET_NETWORK_DDNS)[1].p1, 1);
    // Wrong length, or p1 0: nothing changes, refused at once (p1 1).
    std::vector<uint8_t> other = ddns;
    other[0] = 99;
    std::vector<uint8_t> shorter(other.begin(), other.end() - 1);
    ASSERT_TRUE(gui.send(MQ_GUI_SET_NETWORK_DDNS, 1, 0, shorter));
    ASSERT_TRUE(gui.wait(MQ_MGUI_SET_NETWORK_DDNS, &m, 3, 2s));
    EXPECT_EQ(m.p1, 1);
    ASSERT_TRUE(gui.send(MQ_GUI_SET_NETWORK_DDNS, 0, 0, other));
    ASSERT_TRUE(gui.wait(MQ_MGUI_SET_NETWORK_DDNS, &m, 4, 2s));
    EXPECT_EQ(m.p1, 1);
    EXPECT_EQ(settingsAt(212, 4), std::string("\x0a\x00\x00\x07", 4));
}

TEST_F(NetworkCmd, DhcpWithoutAServerAnswersNotConfigured) {
    start([](TmSetEnv &e) { e.ip_mode = 0; });
    unlink(board.path("/etc/net/dhcp-lease").c_str());
    ASSERT_TRUE(gui.send(MQ_GUI_SET_NETWORK_TCP, 1, 0, tcpPayload(1, 0, "0.0.0.0", "0.0.0.0", "0.0.0.0")));
    peers::Msg m;
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(gui.wait(MQ_MGUI_SET_NETWORK_TCP, &m, 1, 90s));
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 55s);
    EXPECT_EQ(m.p2, 1);
}
