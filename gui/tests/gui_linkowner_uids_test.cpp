// term_gui talks only to a link server of its own user: a program of another
// user that holds the link port first gets no hello (nothing at all), and the
// screen connects to the real server once the port is free.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "guitest.h"
#include "mainwindow.h"
#include "testsupport.h"

using gt::FakeMain;

namespace {

bool haveUsers() { return tt::readFile("/proc/self/uid_map").find("65536") != std::string::npos; }

// A listener on the link port in a child running as `uid`. It writes "L" once
// it listens, then, after one connection has come and 2 s have passed, the
// number of bytes the connection brought, and ends.
pid_t foreignListener(uid_t uid, int out) {
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (setresgid(uid, uid, uid) != 0 || setresuid(uid, uid, uid) != 0)
        _exit(3);
    int s = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(15150);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(s, (sockaddr *)&a, sizeof a) != 0 || listen(s, 4) != 0)
        _exit(4);
    if (write(out, "L", 1) != 1)
        _exit(5);
    pollfd p{s, POLLIN, 0};
    if (poll(&p, 1, 15000) != 1)
        _exit(6);
    int c = accept(s, nullptr, nullptr);
    long total = 0;
    for (int waited = 0; waited < 2000; waited += 100) {
        pollfd q{c, POLLIN, 0};
        char buf[256];
        if (poll(&q, 1, 100) == 1) {
            ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            total += n;
        }
    }
    char text[32];
    int n = snprintf(text, sizeof text, "%ld\n", total);
    if (write(out, text, (size_t)n) != n)
        _exit(7);
    _exit(0);
}

std::string readSome(int fd) {
    char b[64];
    ssize_t n = read(fd, b, sizeof b);
    return n > 0 ? std::string(b, (size_t)n) : std::string();
}

bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) == 1;
}

} // namespace

TEST(GuiLinkOwner, ListenerOfAnotherUserGetsNothing) {
    if (!haveUsers())
        GTEST_SKIP() << "the sandbox maps only root (run as root: sim/sandbox --uids)";
    gt::app();
    tt::Board board;
    int pipeFd[2];
    ASSERT_EQ(pipe(pipeFd), 0);
    pid_t child = foreignListener(65534, pipeFd[1]);
    close(pipeFd[1]);
    ASSERT_TRUE(gt::waitUntil([&] { return readable(pipeFd[0]); }, 5000));
    ASSERT_EQ(readSome(pipeFd[0]), "L");
    MainWindow mw;
    ASSERT_TRUE(gt::waitUntil([&] { return readable(pipeFd[0]); }, 20000)) << "the listener saw no connection";
    EXPECT_EQ(readSome(pipeFd[0]), "0\n") << "the screen spoke to another user's listener";
    EXPECT_FALSE(mw.isLinkUp());
    int st = 0;
    waitpid(child, &st, 0);
    close(pipeFd[0]);

    // The port is free again: the screen's retry reaches its own server.
    FakeMain peer;
    ASSERT_TRUE(peer.listen());
    ASSERT_TRUE(peer.waitConnections(1, 8000));
    ASSERT_TRUE(gt::waitUntil([&] { return peer.bytes().size() >= 8; }, 3000));
    EXPECT_EQ(peer.bytes(0), QByteArray("\xC5\x02\x6D\x07\x00\x00\x00\x00", 8));
    EXPECT_TRUE(mw.isLinkUp());
}
