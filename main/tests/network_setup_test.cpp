// term_main sets up the simulated eth0 from its settings at start-up; every
// tool it runs is a stand-in that records its command line.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "term/envdefaults.h"
#include "testsupport.h"

using namespace std::chrono_literals;

namespace {

uint32_t addr(const char *dotted) {
    struct in_addr a;
    inet_pton(AF_INET, dotted, &a);
    return a.s_addr;
}

struct NetworkSetup : ::testing::Test {
    tt::Board board;
    tt::Process main;
    TmSetEnv env;
    void SetUp() override {
        tt::catchUsr1();
        envdef_fill(&env, 1);
    }
    void start(std::chrono::seconds readyWithin = 20s) {
        ASSERT_EQ(envdef_writeFile("/mnt/data/db_setenv.dat", &env, 0), 0);
        int before = tt::usr1Count();
        ASSERT_TRUE(main.start("term_main", {""}));
        ASSERT_TRUE(tt::waitFor([&] { return tt::usr1Count() > before; }, readyWithin)) << main.output();
    }
    void TearDown() override {
        main.signal(SIGINT);
        EXPECT_EQ(main.wait(15s), 0);
    }
    bool logged(const std::string &line) const {
        for (auto &l : board.toolLog())
            if (l == line)
                return true;
        return false;
    }
    std::string eth(const char *leaf) const {
        std::string s = tt::readFile(board.path(std::string("/sys/class/net/eth0/") + leaf));
        return s.substr(0, s.find('\n'));
    }
};

} // namespace

TEST_F(NetworkSetup, StaticAddressGatewayAndPortMapping) {
    env.ip_mode = 0;
    env.ip_addr = addr("192.168.10.5");
    env.netmask = addr("255.255.255.0");
    env.gateway = addr("192.168.10.1");
    env.upnp_on = 1;
    env.web_port = 8080;
    start();
    EXPECT_TRUE(logged("killall -q -9 udhcpc"));  // the link was up
    EXPECT_EQ(eth("inet"), "192.168.10.5");
    EXPECT_EQ(eth("netmask"), "255.255.255.0");
    EXPECT_TRUE(logged("route add default gw 192.168.10.1 eth0"));
    EXPECT_FALSE(logged("udhcpc "));
    EXPECT_EQ(tt::readFile(board.path("/etc/net/upnp-map")), "8080 192.168.10.5\n");
}

TEST_F(NetworkSetup, DhcpTakesTheLease) {
    env.ip_mode = 1;
    tt::writeFile(board.path("/etc/net/dhcp-lease"), "10.1.2.3 255.255.0.0 10.1.0.1\n");
    start();
    EXPECT_TRUE(logged("udhcpc "));
    EXPECT_EQ(eth("inet"), "10.1.2.3");
    EXPECT_EQ(tt::readFile(board.path("/tmp/operstate")), "up\n");
}

TEST_F(NetworkSetup, StaticWithoutAddressLeavesTheInterfaceAlone) {
    env.ip_mode = 0;
    env.ip_addr = 0;
    env.gateway = 0;
    start();
    EXPECT_EQ(eth("inet"), "");
    for (auto &l : board.toolLog())
        EXPECT_NE(l.rfind("route add", 0), 0u) << l;
}

TEST_F(NetworkSetup, DhcpWithoutAServerGivesUpAfterAMinute) {
    env.ip_mode = 1;
    unlink(board.path("/etc/net/dhcp-lease").c_str());
    auto t0 = std::chrono::steady_clock::now();
    start(90s);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 58s);
    EXPECT_TRUE(logged("udhcpc "));
    EXPECT_EQ(eth("inet"), "");
}

TEST_F(NetworkSetup, LinkStateChoosesHowTheOldSetUpEnds) {
    struct Case {
        const char *operstate;
        const char *expected, *absent;
    } cases[] = {
        {"up\n", "killall -q -9 udhcpc", "ifconfig eth0 down"},
        {"down\n", "ifconfig eth0 down", "killall -q -9 udhcpc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.operstate);
        tt::writeFile(board.path("/tmp/board-tools.log"), "");
        tt::writeFile(board.path("/sys/class/net/eth0/operstate"), c.operstate);
        env.ip_mode = 0;
        env.ip_addr = addr("192.168.10.6");
        env.netmask = addr("255.255.255.0");
        start();
        EXPECT_TRUE(logged(c.expected));
        EXPECT_FALSE(logged(c.absent));
        // A link that was down is brought up to take the address.
        EXPECT_EQ(eth("operstate"), "up");
        EXPECT_EQ(eth("inet"), "192.168.10.6");
        main.signal(SIGINT);
        ASSERT_EQ(main.wait(15s), 0);
    }
}

TEST_F(NetworkSetup, NetworkRootKeepsTheInterfaceAndSetsOnlyTheRoute) {
    tt::writeFile(board.path("/etc/net/nfs-root"), "");
    tt::writeFile(board.path("/sys/class/net/eth0/inet"), "10.9.8.7\n");
    env.ip_mode = 1;
    env.ip_addr = addr("192.168.10.5");
    env.gateway = addr("10.9.8.1");
    env.upnp_on = 1;
    env.web_port = 80;
    start();
    EXPECT_EQ(eth("inet"), "10.9.8.7");
    EXPECT_TRUE(logged("route add default gw 10.9.8.1 eth0"));
    for (auto &l : board.toolLog()) {
        EXPECT_NE(l.rfind("udhcpc", 0), 0u) << l;
        EXPECT_NE(l.rfind("ifconfig", 0), 0u) << l;
        EXPECT_NE(l.rfind("killall", 0), 0u) << l;
    }
    // The port mapping follows the address the interface has.
    EXPECT_EQ(tt::readFile(board.path("/etc/net/upnp-map")), "80 10.9.8.7\n");
}
