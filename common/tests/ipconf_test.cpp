// Interface, route, link state and UPnP functions against the simulated board.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include "term/ipconf.h"
#include "testsupport.h"

using namespace std::chrono_literals;

struct IpConf : ::testing::Test {
    tt::Board board;
    std::string eth(const char *leaf) { return board.path(std::string("/sys/class/net/eth0/") + leaf); }
};

TEST_F(IpConf, LinkStateFromOperstate) {
    struct Case { const char *text; int up; };
    for (Case c : {Case{"up\n", 1}, Case{"down\n", 0}, Case{"unknown\n", 0}, Case{"upgrading", 1}}) {
        tt::writeFile(eth("operstate"), c.text);
        EXPECT_EQ(checkNetworkState("eth0"), c.up) << c.text;
    }
    unlink(eth("operstate").c_str());
    EXPECT_EQ(checkNetworkState("eth0"), 0);
    EXPECT_EQ(checkNetworkState("../eth0"), 0);  // never a path outside the interfaces
}

TEST_F(IpConf, AddressSetAndReadBack) {
    tt::writeFile(eth("operstate"), "down\n");
    ASSERT_EQ(setIPAddress("eth0", "192.168.0.32", "255.255.255.0"), 1);
    EXPECT_EQ(tt::readFile(eth("operstate")), "up\n");  // brought up first
    char out[16];
    EXPECT_EQ(get_myIPaddr(nullptr, out, sizeof out), 0xC0A80020u);
    EXPECT_STREQ(out, "192.168.0.32");
    ASSERT_EQ(getSubnetMask("eth0", out), 1);
    EXPECT_STREQ(out, "255.255.255.0");
    EXPECT_EQ(setIPAddress("eth0", "192.168.0.300", "255.255.255.0"), 0);
    EXPECT_EQ(setIPAddress("eth0", "1.2.3.4; reboot", "255.255.255.0"), 0);
    uint8_t mac[6];
    ASSERT_EQ(getMacAddress("eth0", mac), 1);
    EXPECT_EQ(mac[5], 1);
}

TEST_F(IpConf, GatewayThroughTheRouteTools) {
    char gw[16] = "";
    EXPECT_EQ(setGatewayAddress("eth0", "192.168.0.1"), 0);
    ASSERT_EQ(getGatewayAddress("eth0", gw), 1);
    EXPECT_STREQ(gw, "192.168.0.1");
    // Text that is not an address never reaches a tool.
    EXPECT_EQ(setGatewayAddress("eth0", "10.0.0.1 && reboot"), -1);
    EXPECT_EQ(setGatewayAddress("eth0", "$(reboot)"), -1);
    for (auto &l : board.toolLog())
        EXPECT_EQ(l.find("reboot"), std::string::npos) << l;
    bool added = false;
    for (auto &l : board.toolLog())
        added |= l == "route add default gw 192.168.0.1 eth0";
    EXPECT_TRUE(added);
}

TEST_F(IpConf, PortMapping) {
    const uint32_t me = 0xC0A80020;     // 192.168.0.32
    const std::string map = board.path("/etc/net/upnp-map");
    EXPECT_EQ(upnp_add_port_forwarding(me, 80), 1);
    EXPECT_EQ(tt::readFile(map), "80 192.168.0.32\n");
    EXPECT_EQ(upnp_add_port_forwarding(me, 80), 1);  // already there: nothing added
    EXPECT_EQ(tt::readFile(map), "80 192.168.0.32\n");
    // Mapped to another address: deleted, then added for us.
    tt::writeFile(map, "80 192.168.0.77\n");
    EXPECT_EQ(upnp_add_port_forwarding(me, 80), 1);
    EXPECT_EQ(tt::readFile(map), "80 192.168.0.32\n");
    EXPECT_EQ(upnp_del_port_forwarding(me, 80), 1);
    EXPECT_EQ(tt::readFile(map), "");
    EXPECT_EQ(upnp_del_port_forwarding(me, 80), 2);  // nothing to delete
    EXPECT_EQ(upnp_add_port_forwarding(0, 80), 0);
    EXPECT_TRUE(tt::fileExists(board.path("/ktr1/t4upnp.result.old")));
}

TEST_F(IpConf, SilentPortMappingToolGivesUpAfterFiveTries) {
    // A tool that writes nothing: the find gives 0 after about five seconds.
    std::string tool = board.path("/ktr1/t4upnp");
    unlink(tool.c_str());
    tt::writeFile(tool, "#!/bin/sh\nexit 0\n");
    chmod(tool.c_str(), 0755);
    uint8_t me[4] = {192, 168, 0, 32};
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(upnp_find_list(me, 80), 0);
    auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(took, 4s);
    EXPECT_LT(took, 8s);
}
