// The GUI link serves the terminal's own user only, and only over a live
// connection: a client of another user, and one that writes its frames and
// closes at once, are refused before a byte of theirs is read; the screen's
// own connection then works.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "linkpeers.h"

using namespace std::chrono_literals;

namespace {

bool haveUsers() { return tt::readFile("/proc/self/uid_map").find("65536") != std::string::npos; }

// A client in a child process running as `uid`: connects, writes a hello and
// either closes at once or stays until the server closes; the exit status
// says whether the server closed it (0) or the connection failed (2).
int client(uid_t uid, bool closeAtOnce) {
    pid_t pid = fork();
    if (pid == 0) {
        if (uid != 0 && (setresgid(uid, uid, uid) != 0 || setresuid(uid, uid, uid) != 0))
            _exit(3);
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(15150);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, (sockaddr *)&a, sizeof a) != 0)
            _exit(2);
        std::vector<uint8_t> f = peers::frame(MQ_GUI_INIT);
        if (send(fd, f.data(), f.size(), MSG_NOSIGNAL) != (ssize_t)f.size())
            _exit(2);
        if (closeAtOnce) {
            close(fd);
            _exit(0);
        }
        pollfd p{fd, POLLIN, 0};
        char b;
        // Closed unread: an orderly end or a reset.
        _exit(poll(&p, 1, 5000) == 1 && recv(fd, &b, 1, 0) <= 0 ? 0 : 1);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128;
}

} // namespace

TEST(GuiLinkPeer, OnlyALiveConnectionOfOurUserIsServed) {
    struct Case {
        const char *what;
        uid_t uid;
        bool closeAtOnce;
        const char *reason;
    } cases[] = {
        {"another user, connected", 65534, false, "another user"},
        // Refused whether the server sees it live (another user) or closed
        // (TIME_WAIT: uid 0, no socket).
        {"another user, writes and closes at once", 65534, true, "refused"},
    };
    if (!haveUsers())
        GTEST_SKIP() << "the sandbox maps only root (run as root: sim/sandbox --uids)";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        peers::Rig r;
        peers::writeSettings(r.board, nullptr);
        ASSERT_NO_FATAL_FAILURE(r.start(false));
        // Ten tries: the closing client races the server's accept.
        for (int i = 0; i < 10; i++)
            ASSERT_EQ(client(c.uid, c.closeAtOnce), 0);
        ASSERT_TRUE(r.main.waitOutput(c.reason, 5s)) << r.main.output();
        // The screen's own connection is served; none of the hellos above was.
        ASSERT_TRUE(r.gui.connect());
        ASSERT_TRUE(r.main.waitOutput("gui_client_open okay", 5s)) << r.main.output();
        ASSERT_TRUE(r.gui.send(MQ_GUI_INIT));
        ASSERT_TRUE(r.io->wait(MQ_MEVENT_NFC_START, nullptr, 1, 5s)) << r.main.output();
        ASSERT_NO_FATAL_FAILURE(r.settle());
        EXPECT_EQ(r.io->count(MQ_MEVENT_NFC_START), 1u) << r.main.output();
        EXPECT_FALSE(r.gui.closedByServer());
    }
}

// A client on an IPv6 socket reaches the IPv4 server through a mapped
// address; its entry is in tcp6 and is found there.
TEST(GuiLinkPeer, OurClientOnAnIpv6SocketIsServed) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    ASSERT_NO_FATAL_FAILURE(r.start(false));
    int fd = socket(AF_INET6, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_port = htons(15150);
    ASSERT_EQ(inet_pton(AF_INET6, "::ffff:127.0.0.1", &a.sin6_addr), 1);
    ASSERT_EQ(connect(fd, (sockaddr *)&a, sizeof a), 0);
    ASSERT_TRUE(r.main.waitOutput("gui_client_open okay", 5s)) << r.main.output();
    std::vector<uint8_t> f = peers::frame(MQ_GUI_INIT);
    ASSERT_EQ(send(fd, f.data(), f.size(), MSG_NOSIGNAL), (ssize_t)f.size());
    EXPECT_TRUE(r.io->wait(MQ_MEVENT_NFC_START, nullptr, 1, 5s)) << r.main.output();
    close(fd);
}
