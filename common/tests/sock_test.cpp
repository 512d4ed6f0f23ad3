// TCP server slots and callbacks, serial set-up on a pseudo terminal.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "term/sock.h"

#ifndef CMSPAR
#define CMSPAR 010000000000
#endif

namespace {

std::vector<int> g_closed;
std::string g_got;

void onRecv(int slot, const uint8_t *b, int n) { g_got.append((const char *)b, (size_t)n); }
void onClose(int slot) { g_closed.push_back(slot); }

int connectTo(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, (sockaddr *)&a, sizeof a) < 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Waits until the server socket is readable and accepts.
int acceptOne(TcpServer &s) {
    pollfd p{s.sock, POLLIN, 0};
    if (poll(&p, 1, 2000) != 1)
        return -2;
    return tcp_server_accept(&s);
}

// True when the peer closed fd (read returns 0 within the time-out).
bool closedByPeer(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 2000) != 1)
        return false;
    char c;
    return read(fd, &c, 1) == 0;
}

struct Srv : ::testing::Test {
    TcpServer s{};
    void TearDown() override { tcp_server_close(&s); }
};

} // namespace

TEST_F(Srv, ClientLimitRefusesTheConnectionBeyondIt) {
    struct Case { int limit; int accepted; } cases[] = {{0, 0}, {1, 1}, {2, 2}};
    for (auto c : cases) {
        ASSERT_EQ(tcp_server_open(&s, 15150, c.limit), 0);
        std::vector<int> fds;
        for (int i = 0; i <= c.accepted; i++) {
            int fd = connectTo(15150);
            ASSERT_GE(fd, 0);
            fds.push_back(fd);
            int slot = acceptOne(s);
            if (i < c.accepted) {
                EXPECT_EQ(slot, i) << "limit " << c.limit;
            } else {
                EXPECT_EQ(slot, -1) << "limit " << c.limit;
                EXPECT_TRUE(closedByPeer(fd)) << "limit " << c.limit;
            }
        }
        for (int fd : fds)
            close(fd);
        tcp_server_close(&s);
    }
}

TEST_F(Srv, BytesReachTheCallbackAndACloseEndsTheSlot) {
    ASSERT_EQ(tcp_server_open(&s, 15151, 2), 0);
    s.onReceive = onRecv;
    s.onClose = onClose;
    int a = connectTo(15151), b = connectTo(15151);
    ASSERT_EQ(acceptOne(s), 0);
    ASSERT_EQ(acceptOne(s), 1);
    ASSERT_EQ(write(b, "hello", 5), 5);
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(s.client[1], &ready);
    pollfd p{s.client[1], POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 2000), 1);
    EXPECT_EQ(tcp_server_receiveMsg(&s, &ready), 0);
    EXPECT_EQ(g_got, "hello");

    int fdB = s.client[1];
    close(b);
    p = {fdB, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 2000), 1);
    EXPECT_EQ(tcp_server_receiveMsg(&s, &ready), -1);
    ASSERT_EQ(g_closed.size(), 1u);
    EXPECT_EQ(g_closed[0], 1);
    EXPECT_EQ(s.client[1], -1);
    EXPECT_GE(s.client[0], 0);
    EXPECT_EQ(s.maxFd, std::max(s.sock, s.client[0]));
    close(a);
}

TEST_F(Srv, ListensOnLoopbackOnlyAndATakenPortFailsWhole) {
    ASSERT_EQ(tcp_server_open(&s, 15152, 1), 0);
    sockaddr_in a{};
    socklen_t al = sizeof a;
    ASSERT_EQ(getsockname(s.sock, (sockaddr *)&a, &al), 0);
    EXPECT_EQ(ntohl(a.sin_addr.s_addr), (uint32_t)INADDR_LOOPBACK);
    EXPECT_EQ(ntohs(a.sin_port), 15152);

    TcpServer again{};
    EXPECT_EQ(tcp_server_open(&again, 15152, 1), -1);
    EXPECT_EQ(again.sock, -1);
    EXPECT_EQ(again.client[0], -1);
    EXPECT_EQ(again.onReceive, nullptr);
    tcp_server_close(&again);   // nothing to close: harmless
    tcp_server_clientClose(&s, 0);   // a free slot: harmless
    tcp_server_close(&s);
    tcp_server_close(&s);
    EXPECT_EQ(s.sock, -1);
    // The port is free again.
    EXPECT_EQ(tcp_server_open(&s, 15152, 1), 0);
}

TEST(Serial, SetUpOnAPseudoTerminal) {
    // scripts/test-armhf.sh names its emulator; qemu 7.2 loses CMSPAR there.
    if (const char *emu = getenv("TERM_EMULATOR"))
        GTEST_SKIP() << "under " << emu << ", which loses the CMSPAR flag of a pseudo-terminal";
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    std::string name = ptsname(master);
    ASSERT_LE(name.size(), (size_t)RS232_PATH_MAX);

    struct Case { int baud; speed_t want; } cases[] = {{100, B115200}, {9600, B9600}, {230400, B230400}};
    for (auto c : cases) {
        int err = 1;
        Rs232 *h = rs232_open(name.c_str(), c.baud, 8, 'n', 1, &err);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(err, 0);
        termios t{};
        ASSERT_EQ(tcgetattr(h->fd, &t), 0);
        EXPECT_EQ(cfgetospeed(&t), c.want) << c.baud;
        EXPECT_EQ(t.c_cflag & CSIZE, (tcflag_t)CS8);
        ASSERT_EQ(rs232_9bitMark(h, 1), 0);
        ASSERT_EQ(tcgetattr(h->fd, &t), 0);
        // A pseudo terminal drops PARENB; the stick bits stay.
        EXPECT_EQ(t.c_cflag & (CMSPAR | PARODD), (tcflag_t)(CMSPAR | PARODD));
        ASSERT_EQ(rs232_9bitMark(h, 0), 0);
        ASSERT_EQ(tcgetattr(h->fd, &t), 0);
        EXPECT_EQ(t.c_cflag & (CMSPAR | PARODD), (tcflag_t)CMSPAR);
        rs232_close(h);
    }
    close(master);
}

TEST(Serial, MissingOrOverlongPathIsRefused) {
    struct Case { const char *path; } cases[] = {{"/dev/no-such-tty0"}, {"/dev/aaaaaaaaaaaaaaaaaaaaaaaaaa"}};
    for (auto c : cases) {
        int err = 0;
        EXPECT_EQ(rs232_open(c.path, 9600, 8, 'n', 1, &err), nullptr);
        EXPECT_EQ(err, -6) << c.path;
    }
}

TEST(Udp, AnswersTheLastPeer) {
    ASSERT_EQ(udp_open(15160), 0);
    int c = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(15160);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(sendto(c, "ping", 4, 0, (sockaddr *)&to, sizeof to), 4);
    uint8_t buf[16] = {0};
    ASSERT_EQ(udp_read(buf, sizeof buf), 4);
    EXPECT_EQ(std::string((char *)buf, 4), "ping");
    ASSERT_EQ(udp_write((const uint8_t *)"pong", 4), 4);
    pollfd p{c, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 2000), 1);
    char back[8] = {0};
    EXPECT_EQ(recv(c, back, sizeof back, 0), 4);
    EXPECT_EQ(std::string(back, 4), "pong");
    close(c);
    udp_close();
    EXPECT_EQ(udp_read(buf, sizeof buf), 0);   // closed
}
