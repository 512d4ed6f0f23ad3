// Firmware over REST from a fake HTTP server of the management server, the
// network address helper on a route-table fixture, and the server's start
// on a busy port.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>

#include "downloadmanager.h"
#include "networkhelper.h"
#include "rest_support.h"

namespace {

using rt::FakeHttp;

class RestFirmware : public rt::RestFixture {
  protected:
    void SetUp() override {
        rt::RestFixture::SetUp();
        ASSERT_TRUE(http.listen());
    }
    std::string input(const char *name) { return board.path(std::string("/mnt/data/input/") + name); }
    rt::Reply update(const QString &file) {
        return post("device-fw-update.do", rt::json(QJsonObject{{"firmwareType", "app"}, {"version", "2"},
                                                                {"firmFile", file}}));
    }
    QString at(const char *path) { return ":" + QString::number(http.port()) + path; }
    bool upgradeAsked() { return !framesOf(1990).empty(); }
    FakeHttp http;
};

TEST_F(RestFirmware, BundleAndSignatureGetTheInstallNamesThen1990) {
    tt::writeFile(input("ktr01.tar.bz2"), "old bundle");
    tt::writeFile(input("ktr01.tar.bz2.sig"), "old sig");
    http.answers["/fw/pkg.bin"] = FakeHttp::ok("BUNDLE");
    http.answers["/fw/pkg.bin.sig"] = FakeHttp::ok("SIGNATURE");
    ASSERT_EQ(update(at("/fw/pkg.bin")).code(), "1000");
    ASSERT_TRUE(gt::waitUntil([&] { return upgradeAsked(); }, 8000));
    EXPECT_EQ(http.requests, (QList<QByteArray>{"/fw/pkg.bin", "/fw/pkg.bin.sig"}));
    EXPECT_EQ(tt::readFile(input("ktr01.tar.bz2")), "BUNDLE");
    EXPECT_EQ(tt::readFile(input("ktr01.tar.bz2.sig")), "SIGNATURE");
    EXPECT_FALSE(tt::fileExists(input("pkg.bin")));
    QByteArray all = peer.bytes();
    EXPECT_NE(all.indexOf(QByteArray::fromHex("C502C60700000000")), -1);
    gt::pump(500);
    EXPECT_EQ(framesOf(1990).size(), 1u); // once, after both downloads
}

TEST_F(RestFirmware, FailedDownloadsLeaveNoBundleAndStill1990) {
    struct Case {
        const char *what;
        QByteArray answer;
    } cases[] = {
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"},
        {"redirect", "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.9/x\r\nContent-Length: 0\r\n\r\n"},
        {"stall", "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\npartial"},
    };
    for (const Case &c : cases) {
        peer.clear();
        http.requests.clear();
        tt::writeFile(input("ktr01.tar.bz2"), "old bundle");
        http.answers["/fw/bad.bin"] = c.answer;
        http.answers["/fw/bad.bin.sig"] = c.answer;
        ASSERT_EQ(update(at("/fw/bad.bin")).code(), "1000") << c.what;
        ASSERT_TRUE(gt::waitUntil([&] { return upgradeAsked(); }, 10000)) << c.what;
        EXPECT_FALSE(tt::fileExists(input("ktr01.tar.bz2"))) << c.what; // never a stale bundle
        EXPECT_FALSE(tt::fileExists(input("ktr01.tar.bz2.sig"))) << c.what;
        EXPECT_FALSE(tt::fileExists(input("bad.bin"))) << c.what;
        EXPECT_FALSE(tt::fileExists(input("bad.bin.sig"))) << c.what;
        EXPECT_EQ(http.requests.size(), 2) << c.what; // redirects are not followed
        deliver(gt::frame(2990, 0, 1)); // term_main: nothing to install
    }
}

// One firmware request at a time: refused (9999, nothing fetched) while the
// downloads wait for term_main's answer or while term_main installs (it
// holds the download folder's lock).
TEST_F(RestFirmware, OneRequestAtATime) {
    http.answers["/fw/pkg.bin"] = FakeHttp::ok("BUNDLE");
    http.answers["/fw/pkg.bin.sig"] = FakeHttp::ok("SIGNATURE");
    ASSERT_EQ(update(at("/fw/pkg.bin")).code(), "1000");
    ASSERT_TRUE(gt::waitUntil([&] { return upgradeAsked(); }, 8000));
    EXPECT_EQ(update(at("/fw/pkg.bin")).code(), "9999");
    deliver(gt::frame(2990, 0, 10)); // busy: the request is over
    int fd = open(input(".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    EXPECT_EQ(update(at("/fw/pkg.bin")).code(), "9999");
    close(fd);
    EXPECT_EQ(http.requests.size(), 2);
    EXPECT_EQ(update(at("/fw/pkg.bin")).code(), "1000");
    ASSERT_TRUE(gt::waitUntil([&] { return http.requests.size() == 4; }, 8000));
}

TEST_F(RestFirmware, FirmwareFilesOutsideTheManagementServerAreRefused) {
    const char *bad[] = {"@127.0.0.2/x", "/../x", "", "x/y", "/a b", "/a\r\nHost: x", ":99999/x",
                         ":80@127.0.0.2/x"};
    for (const char *f : bad)
        EXPECT_EQ(update(f).code(), "9999") << f;
    EXPECT_EQ(post("device-fw-update.do", "{\"firmFile\": 5}").code(), "9999");
    gt::pump(500);
    EXPECT_TRUE(http.requests.isEmpty());
    EXPECT_FALSE(upgradeAsked());
}

TEST(RestDownloadNames, ATakenNameGetsTheFirstFreeNumber) {
    gt::app();
    tt::Board board;
    std::string in = board.path("/mnt/data/input/");
    tt::writeFile(in + "pkg.bin", "a");
    tt::writeFile(in + "pkg.bin.0", "b");
    DownloadManager dm;
    EXPECT_EQ(dm.saveFileName(QUrl("http://127.0.0.1/fw/pkg.bin")), QString::fromStdString(in + "pkg.bin.1"));
    EXPECT_EQ(dm.saveFileName(QUrl("http://127.0.0.1/fw/")), QString::fromStdString(in + "download"));
    EXPECT_EQ(dm.saveFileName(QUrl("http://127.0.0.1/fw/new.bin")), QString::fromStdString(in + "new.bin"));
}

TEST(RestNetworkHelper, DefaultRouteOfTheSimulatedRouteTable) {
    tt::Board board;
    NetworkHelper h;
    EXPECT_EQ(h.DefaultGateway(), "0.0.0.0");
    tt::writeFile(board.path("/etc/net/gateway"), "192.168.7.1\n");
    EXPECT_EQ(h.DefaultGateway(), "192.168.7.1");
    // A 10.0.0.0/8 route before the default one; addresses in network order.
    QDir().mkpath(QString::fromStdString(board.path("/proc/net")));
    tt::writeFile(board.path("/proc/net/route"),
                  "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
                  "eth0\t0000000A\t0101010A\t0003\t0\t0\t0\t000000FF\t0\t0\t0\n"
                  "eth0\t00000000\t0100A8C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n");
    EXPECT_EQ(h.DefaultGateway(), "192.168.0.1");
    tt::writeFile(board.path("/sys/class/net/eth0/inet"), "192.168.0.32\n");
    tt::writeFile(board.path("/sys/class/net/eth0/netmask"), "255.255.0.0\n");
    EXPECT_EQ(h.getIPAddress("eth0"), "192.168.0.32");
    EXPECT_EQ(h.getSubnetMask("eth0"), "255.255.0.0");
    EXPECT_EQ(h.getIPAddress("../eth0"), "0.0.0.0");
    EXPECT_EQ(h.getSubnetMask("eth1"), "255.255.255.0");
}

// The kernel's own tables, read only: the test's network namespace has
// loopback and no default route.
TEST(RestNetworkHelper, KernelValuesOfTheTestNamespace) {
    unsetenv("TERM_ROOT");
    NetworkHelper h;
    EXPECT_EQ(h.DefaultGateway(), "0.0.0.0");
    EXPECT_EQ(h.getIPAddress("lo"), "127.0.0.1");
    EXPECT_EQ(h.getSubnetMask("lo"), "255.0.0.0");
    EXPECT_EQ(h.getIPAddress("eth9"), "0.0.0.0");
    EXPECT_EQ(h.getSubnetMask("eth9"), "255.255.255.0");
}

TEST_F(RestFirmware, DhcpStatusShowsTheLiveInterface) {
    tt::writeFile(board.path("/sys/class/net/eth0/inet"), "10.1.2.3\n");
    tt::writeFile(board.path("/etc/net/gateway"), "10.1.2.1\n");
    QByteArray m = rt::menu();
    m[225] = 1;
    setMenu(m);
    QJsonObject nd = post("device-status.do").json().value("resultData").toObject().value("Network").toObject()
                         .value("Device").toObject();
    EXPECT_EQ(nd.value("IPAddress").toString(), "10.1.2.3:80");
    EXPECT_EQ(nd.value("Gateway").toString(), "10.1.2.1");
    EXPECT_EQ(nd.value("SubnetMask").toString(), "255.255.255.0");
}

// The port is held by another program at start: the server waits and serves
// once it is free.
class RestBusyPort : public rt::RestFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(blocker.listen(QHostAddress::LocalHost, 0));
        rt::RestFixture::SetUp();
    }
    std::string portSetting() override { return std::to_string(blocker.serverPort()); }
    bool waitServing() override { return false; }
    QTcpServer blocker;
};

TEST_F(RestBusyPort, ServedOnceThePortIsFree) {
    uint16_t p = blocker.serverPort();
    gt::pump(1500);
    EXPECT_EQ(RestClass::serverPort(), 0);
    blocker.close();
    ASSERT_TRUE(gt::waitUntil([] { return RestClass::serverPort() != 0; }, 5000));
    EXPECT_EQ(RestClass::serverPort(), p);
    EXPECT_EQ(rt::http(p, "POST", rt::route("run-recognize-mode.do"), "{}").code(), "1000");
}

} // namespace
