// The REST server stays the manager's under load from other hosts: caps per
// address and in all, a small request for foreign callers, and time-outs
// for callers that stall.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QElapsedTimer>

#include <algorithm>
#include <fstream>

#include "rest_support.h"
#include "restserver.h"

namespace {

// A connection from `from` that sends `bytes` and then nothing; -1 on failure.
int openFrom(uint16_t port, const char *from, const std::string &bytes = "") {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    struct sockaddr_in src = {}, dst = {};
    src.sin_family = dst.sin_family = AF_INET;
    inet_pton(AF_INET, from, &src.sin_addr);
    inet_pton(AF_INET, "127.0.0.1", &dst.sin_addr);
    dst.sin_port = htons(port);
    if (bind(fd, (struct sockaddr *)&src, sizeof src) != 0 || connect(fd, (struct sockaddr *)&dst, sizeof dst) != 0 ||
        (!bytes.empty() && send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != (ssize_t)bytes.size())) {
        close(fd);
        return -1;
    }
    return fd;
}

// The server ended the connection (whatever it said first) within ms.
bool endedByServer(int fd, int ms) {
    QElapsedTimer t;
    t.start();
    char buf[4096];
    while (t.elapsed() < ms) {
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0)
            continue;
        ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            return true;
    }
    return false;
}

std::string host(int i) { return "127.0.0." + std::to_string(i); }

class RestLimits : public rt::RestFixture {
  protected:
    ~RestLimits() override {
        for (int fd : fds)
            close(fd);
    }
    // Opens n connections from `from`; they stay open until the test ends.
    void hold(const std::string &from, int n, const std::string &bytes = "") {
        for (int i = 0; i < n; i++) {
            int fd = openFrom(port, from.c_str(), bytes);
            ASSERT_GE(fd, 0) << from << " " << strerror(errno);
            fds.push_back(fd);
        }
    }
    // The manager is answered (the server has taken every earlier connection
    // by then: they are handled in the order they came).
    void managerServed() {
        rt::Reply r = rt::http(port, "POST", rt::route("device-status.do"), "{}", "127.0.0.1");
        ASSERT_EQ(r.code(), "1000");
    }
    std::vector<int> fds;
};

TEST_F(RestLimits, ForeignAddressesAreCappedAndTheManagerIsAlwaysServed) {
    ASSERT_NO_FATAL_FAILURE(hold(host(2), 8));
    int ninth = openFrom(port, host(2).c_str());
    ASSERT_GE(ninth, 0);
    EXPECT_TRUE(endedByServer(ninth, 5000)) << "a ninth connection of one address";
    close(ninth);
    ASSERT_NO_FATAL_FAILURE(managerServed());
    for (int i = 0; i < 8; i++)
        EXPECT_FALSE(endedByServer(fds[i], 0)) << i;

    // 128 foreign connections in all: another address is refused, the
    // manager still gets in, in place of the oldest foreign one.
    for (int a = 3; a <= 17; a++)
        ASSERT_NO_FATAL_FAILURE(hold(host(a), 8));
    int more = openFrom(port, host(18).c_str());
    ASSERT_GE(more, 0);
    EXPECT_TRUE(endedByServer(more, 5000)) << "the 129th connection";
    close(more);
    ASSERT_NO_FATAL_FAILURE(managerServed());
    EXPECT_TRUE(endedByServer(fds[0], 5000)) << "the oldest foreign connection makes room";
    EXPECT_FALSE(endedByServer(fds.back(), 200)) << "the newest stays";
}

TEST_F(RestLimits, ForeignCallersMaySwitchToRecognitionWithASmallBodyOnly) {
    EXPECT_EQ(post("run-recognize-mode.do", "{}", "127.0.0.2").code(), "1000");
    EXPECT_EQ(post("run-recognize-mode.do", QByteArray(4096, ' '), "127.0.0.2").code(), "1000");
    EXPECT_EQ(post("run-recognize-mode.do", QByteArray(5000, ' '), "127.0.0.2").status, 413);
    EXPECT_EQ(post("run-recognize-mode.do", QByteArray(100000, ' '), "127.0.0.2").status, 413);
    EXPECT_EQ(post("user-list-get.do", QByteArray(100000, ' '), "127.0.0.2").status, 413);
    EXPECT_EQ(post("user-list-get.do", "{}", "127.0.0.2").code(), "2000");
    // The manager's bodies may be large.
    EXPECT_EQ(post("run-recognize-mode.do", QByteArray(100000, ' ')).code(), "1000");
    EXPECT_TRUE(framesAfter(300).empty());
}

// A declared length or chunk size is checked before anything is set aside
// for it: a request that cannot fit is refused and the program lives on.
TEST_F(RestLimits, DeclaredSizesBeyondTheLimitAreRefused) {
    std::string head = "POST " + rt::route("device-status.do") + " HTTP/1.1\r\nHost: x\r\n";
    struct Case {
        const char *what;
        const char *from;
        std::string bytes;
        int status;
    } cases[] = {
        {"100 GB declared by a foreign caller", "127.0.0.2", head + "Content-Length: 100000000000\r\n\r\n{}", 413},
        {"100 GB declared by the manager", "127.0.0.1", head + "Content-Length: 100000000000\r\n\r\n{}", 413},
        {"the largest length", "127.0.0.1", head + "Content-Length: 18446744073709551615\r\n\r\n{}", 413},
        {"a foreign chunked body", "127.0.0.2", head + "Transfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 411},
        {"a 1 TB chunk", "127.0.0.1", head + "Transfer-Encoding: chunked\r\n\r\nFFFFFFFFFF\r\n{}", 413},
        {"a chunk beyond the limit after a small one", "127.0.0.1",
         head + "Transfer-Encoding: chunked\r\n\r\n1;x=y\r\n{\r\n300000\r\n}", 413},
        {"the manager's small chunked body", "127.0.0.1",
         head + "Transfer-Encoding: chunked\r\n\r\n1\r\n{\r\n1\r\n}\r\n0\r\n\r\n", 200},
    };
    for (const Case &c : cases) {
        int fd = openFrom(port, c.from, c.bytes);
        ASSERT_GE(fd, 0) << c.what;
        struct timeval tv = {10, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        char buf[4096];
        ssize_t n = recv(fd, buf, sizeof buf - 1, 0);
        close(fd);
        ASSERT_GT(n, 12) << c.what;
        EXPECT_EQ(atoi(buf + 9), c.status) << c.what;
    }
    ASSERT_NO_FATAL_FAILURE(managerServed());
}

class RestTimeouts : public RestLimits {
  protected:
    RestTimeouts() { setenv("TERM_GUI_REST_TIMEOUT_MS", "1000", 1); }
    ~RestTimeouts() override { unsetenv("TERM_GUI_REST_TIMEOUT_MS"); }
};

TEST_F(RestTimeouts, StalledCallersAreDropped) {
    std::string head = "POST " + rt::route("device-status.do") + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    std::string partBody = head + "Content-Length: 100\r\n\r\n{\"a\":";
    struct Case {
        const char *what;
        const char *from;
        std::string bytes;
    } cases[] = {
        {"half-sent headers", "127.0.0.2", head},
        {"half-sent body", "127.0.0.2", partBody},
        {"the manager's half-sent body", "127.0.0.1", partBody},
    };
    for (const Case &c : cases) {
        int fd = openFrom(port, c.from, c.bytes);
        ASSERT_GE(fd, 0);
        EXPECT_TRUE(endedByServer(fd, 15000)) << c.what;
        close(fd);
    }
    ASSERT_NO_FATAL_FAILURE(managerServed());
}

// The answer's status line within ms (0 when none came).
int statusWithin(int fd, int ms) {
    struct timeval tv = {ms / 1000, (ms % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char buf[4096];
    ssize_t n = recv(fd, buf, sizeof buf - 1, 0);
    if (n <= 12)
        return 0;
    buf[n] = 0;
    return atoi(buf + 9);
}

// A length the body step cannot take as a plain decimal count is refused at
// once, never waited for.
TEST_F(RestLimits, MalformedLengthsAreRefusedAtOnce) {
    std::string head = "POST " + rt::route("device-status.do") + " HTTP/1.1\r\nHost: x\r\n";
    struct Case {
        const char *what;
        std::string headers;
    } cases[] = {
        {"a sign", "Content-Length: +5\r\n"},
        {"an exponent", "Content-Length: 1e11\r\n"},
        {"two different lengths", "Content-Length: 2\r\nContent-Length: 5\r\n"},
        {"2^64", "Content-Length: 18446744073709551616\r\n"},
        {"a length beyond 2^64", "Content-Length: 99999999999999999999999\r\n"},
        {"not a number", "Content-Length: two\r\n"},
        {"empty", "Content-Length: \r\n"},
    };
    for (const Case &c : cases) {
        int fd = openFrom(port, "127.0.0.1", head + c.headers + "\r\n{}");
        ASSERT_GE(fd, 0) << c.what;
        EXPECT_EQ(statusWithin(fd, 3000), 400) << c.what;
        close(fd);
    }
    // The same length twice is one length.
    int fd = openFrom(port, "127.0.0.1", head + "Content-Length: 2\r\ncontent-length: 2\r\n\r\n{}");
    ASSERT_GE(fd, 0);
    EXPECT_EQ(statusWithin(fd, 3000), 200);
    close(fd);
    ASSERT_NO_FATAL_FAILURE(managerServed());
}

// The manager's own address is capped too: a crowd of its connections holding
// half-sent bodies neither locks the manager out nor holds more than the bound
// in bodies (those beyond it are answered 503 at once), and an idle one gives
// way to a new connection.
TEST_F(RestLimits, TheManagersConnectionsAreCappedAndTheirBodiesBounded) {
    struct rlimit rl;
    getrlimit(RLIMIT_NOFILE, &rl);
    rl.rlim_cur = rl.rlim_max;
    setrlimit(RLIMIT_NOFILE, &rl);
    const size_t body = 1900000;
    std::string half = "POST " + rt::route("user-data-send.do") + " HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                       std::to_string(body) + "\r\n\r\n" + std::string(body / 2, 'A');
    size_t refused = 0;
    const int crowd = 60;
    for (int i = 0; i < crowd; i++) {
        int fd = openFrom(port, "127.0.0.1", half);
        ASSERT_GE(fd, 0) << i;
        fds.push_back(fd);
        // Each is looked at before the next comes.
        ASSERT_NO_FATAL_FAILURE(managerServed());
    }
    // The rest of a body may still be on its way (a slow board): the answers
    // are counted once none has come for 2 s. A connection the server ended
    // (one given way under the cap) holds nothing; one neither answered nor
    // ended holds its body.
    std::vector<bool> answered(fds.size());
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 2000) {
        for (size_t i = 0; i < fds.size(); i++) {
            struct pollfd p = {fds[i], POLLIN, 0};
            if (answered[i] || poll(&p, 1, 0) <= 0)
                continue;
            answered[i] = true;
            refused += statusWithin(fds[i], 100) == 503;
            quiet.restart();
        }
        usleep(20000);
    }
    // No more than the bound of bodies is held at once.
    size_t held = std::count(answered.begin(), answered.end(), false);
    EXPECT_LE(held * body, RestServer::kBodiesMax + body) << held << " bodies held, " << refused << " refused";
    EXPECT_GE(refused, 1u);
    // Open, all of them: the manager is still served, each time at once.
    for (int i = 0; i < 40; i++) {
        QElapsedTimer t;
        t.start();
        ASSERT_NO_FATAL_FAILURE(managerServed());
        EXPECT_LT(t.elapsed(), 3000) << i;
    }
    // The server holds at most its cap of the manager's connections: the
    // others were closed.
    size_t ended = 0;
    for (int fd : fds)
        ended += endedByServer(fd, 200);
    EXPECT_GE(ended, (size_t)crowd - RestServer::kManagerConnectionsMax);
}

long rssKb() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return atol(line.c_str() + 6);
    return 0;
}

// Benchmark, run by hand (README): 2,000 idle or half-sent foreign
// connections; the manager's device-status stays quick and the program
// small.
TEST_F(RestLimits, DISABLED_ManagerServedUnderAForeignFlood) {
    struct rlimit rl;
    getrlimit(RLIMIT_NOFILE, &rl);
    rl.rlim_cur = rl.rlim_max;
    setrlimit(RLIMIT_NOFILE, &rl);
    // The floor: the slowest of 20 answers with no flood.
    double floor = 0;
    for (int i = 0; i < 20; i++) {
        QElapsedTimer t;
        t.start();
        ASSERT_NO_FATAL_FAILURE(managerServed());
        floor = std::max(floor, (double)t.nsecsElapsed() / 1e6);
    }
    long before = rssKb();
    const std::string idle, half = "POST " + rt::route("user-data-send.do") +
                                   " HTTP/1.1\r\nHost: x\r\nContent-Length: 2000000\r\n\r\n" +
                                   std::string(60000, 'A');
    // Each one connected and, every other one, written to before the next.
    for (int i = 0; i < 2000; i++) {
        int fd = openFrom(port, host(2 + i / 8).c_str(), i % 2 ? half : idle);
        if (fd >= 0)
            fds.push_back(fd);
    }
    ASSERT_GE(fds.size(), 1900u);
    // The first request once the flood is open, then 20 more.
    QElapsedTimer first;
    first.start();
    ASSERT_NO_FATAL_FAILURE(managerServed());
    double firstMs = (double)first.nsecsElapsed() / 1e6, worst = 0;
    for (int i = 0; i < 20; i++) {
        QElapsedTimer t;
        t.start();
        ASSERT_NO_FATAL_FAILURE(managerServed());
        worst = std::max(worst, (double)t.nsecsElapsed() / 1e6);
    }
    long grown = (rssKb() - before) / 1024;
    printf("foreign connections %zu: device-status first %.1f ms, worst of the next 20 %.1f ms "
           "(floor %.1f ms), term_gui grew %ld MB\n",
           fds.size(), firstMs, worst, floor, grown);
    EXPECT_LT(firstMs, 100.0);
    EXPECT_LT(worst, 100.0);
    EXPECT_LT(grown, 50);
}

// Benchmark, run by hand in the build without sanitizers (their allocator
// keeps what is freed): 120 of the manager's connections, each holding
// 1.99 MB of a 2 MB body, then closed. term_gui may grow by the bound of
// bodies (with the parsers' copies), and gives it back once they close.
TEST_F(RestLimits, DISABLED_ManagersBodiesBoundedAndMemoryGivenBack) {
    struct rlimit rl;
    getrlimit(RLIMIT_NOFILE, &rl);
    rl.rlim_cur = rl.rlim_max;
    setrlimit(RLIMIT_NOFILE, &rl);
    ASSERT_NO_FATAL_FAILURE(managerServed());
    long before = rssKb();
    const size_t body = 2000000;
    std::string nearly = "POST " + rt::route("user-data-send.do") + " HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                         std::to_string(body) + "\r\n\r\n" + std::string(body - 10000, 'A');
    for (int i = 0; i < 120; i++) {
        int fd = openFrom(port, "127.0.0.1", nearly);
        if (fd >= 0)
            fds.push_back(fd);
        ASSERT_NO_FATAL_FAILURE(managerServed());
    }
    long held = rssKb();
    for (int fd : fds)
        close(fd);
    fds.clear();
    gt::pump(2000);
    ASSERT_NO_FATAL_FAILURE(managerServed());
    long after = rssKb();
    printf("term_gui %ld MB, with 120 nearly sent bodies %ld MB, after they closed %ld MB\n", before / 1024,
           held / 1024, after / 1024);
    EXPECT_LT((held - before) / 1024, 100);
    EXPECT_LT((after - before) / 1024, 20);
}

} // namespace
