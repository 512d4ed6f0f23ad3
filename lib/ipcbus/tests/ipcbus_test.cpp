// libipcbus through its exported functions, on ipc:// endpoints in the
// test's own folder and on loopback TCP ports the kernel hands out.
#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zmq.h>

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "ipcbus.h"
#include "testsupport.h"

using namespace std::chrono_literals;

namespace {

std::string tempDir() {
    char tmpl[] = "/tmp/ipcbus-XXXXXX";
    const char *d = mkdtemp(tmpl);
    return d ? d : "/tmp";
}

int freePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(s, (sockaddr *)&a, sizeof a);
    getsockname(s, (sockaddr *)&a, &len);
    close(s);
    return ntohs(a.sin_port);
}

struct Endpoints : ::testing::TestWithParam<const char *> {
    std::string dir;
    std::string endpoint() {
        if (std::string(GetParam()) == "ipc") {
            dir = tempDir();
            return "ipc://" + dir + "/bus";
        }
        return "tcp://127.0.0.1:" + std::to_string(freePort());
    }
    void TearDown() override {
        if (!dir.empty()) {
            unlink((dir + "/bus").c_str());
            rmdir(dir.c_str());
        }
    }
};

std::vector<char> g_buf(IPCBUS_RECV_MAX + 16);

// A subscriber joins asynchronously: publish until one message gets through.
void joinSubscriber(ipcbus_handle *pub, ipcbus_handle *sub) {
    ASSERT_TRUE(tt::waitFor(
        [&] {
            ipcbus_publish_massage(pub, "sync", 4);
            return ipcbus_recv_timeout(sub, g_buf.data(), 20) == 4;
        },
        5s));
    while (ipcbus_recv_timeout(sub, g_buf.data(), 50) >= 0) {
    }
}

TEST_P(Endpoints, SubscriberTakesEveryMessage) {
    std::string ep = endpoint();
    ipcbus_handle *pub = ipcbus_make_publisher(ep.c_str());
    ipcbus_handle *sub = ipcbus_make_subscriber(ep.c_str());
    ASSERT_TRUE(pub && sub);
    joinSubscriber(pub, sub);
    EXPECT_EQ(ipcbus_recv_timeout(sub, g_buf.data(), 0), -1) << "empty at once";

    const std::vector<std::string> msgs = {"hello", std::string("\0x", 2), "\xff\x01", "z"};
    for (const auto &m : msgs) {
        EXPECT_EQ(ipcbus_send(pub, m.data(), (int)m.size()), (int)m.size());
        int n = ipcbus_recv_timeout(sub, g_buf.data(), 2000);
        ASSERT_EQ(n, (int)m.size());
        EXPECT_EQ(std::string(g_buf.data(), n), m);
    }
    EXPECT_EQ(ipcbus_publish_massage(pub, "hello", 5), 5);
    EXPECT_EQ(ipcbus_recv_timeout(sub, g_buf.data(), 2000), 5);

    std::vector<char> big(IPCBUS_RECV_MAX + 1, 'b');
    big.back() = 'e';
    EXPECT_EQ(ipcbus_send(pub, big.data(), (int)big.size()), (int)big.size());
    memset(g_buf.data(), 0, g_buf.size());
    EXPECT_EQ(ipcbus_recv_timeout(sub, g_buf.data(), 5000), IPCBUS_RECV_MAX);
    EXPECT_EQ(g_buf[IPCBUS_RECV_MAX - 1], 'b');
    EXPECT_EQ(g_buf[IPCBUS_RECV_MAX], 0) << "nothing written past the buffer";
    ipcbus_destroy(sub);
    ipcbus_destroy(pub);
}

TEST_P(Endpoints, LonePushWaitsForItsPull) {
    std::string ep = endpoint();
    ipcbus_handle *push = ipcbus_make_push_handle(ep.c_str());
    ASSERT_NE(push, nullptr) << "a connect with no peer yet is no failure";
    errno = 0;
    EXPECT_EQ(ipcbus_send_nowait(push, "x", 1), -1);
    EXPECT_EQ(errno, EAGAIN);

    std::atomic<int> sent{0};
    std::thread sender([&] { sent = ipcbus_send(push, "one", 3); });
    EXPECT_FALSE(tt::waitFor([&] { return sent != 0; }, 200ms)) << "the send waits";
    ipcbus_handle *pull = ipcbus_make_pull_handle(ep.c_str());
    ASSERT_NE(pull, nullptr);
    EXPECT_EQ(ipcbus_recv_timeout(pull, g_buf.data(), 5000), 3);
    sender.join();
    EXPECT_EQ(sent, 3);
    for (const char *m : {"a1", "b22", "c333"})
        EXPECT_EQ(ipcbus_send(push, m, (int)strlen(m)), (int)strlen(m));
    for (const char *m : {"a1", "b22", "c333"}) {
        int n = ipcbus_recv_timeout(pull, g_buf.data(), 2000);
        EXPECT_EQ(std::string(g_buf.data(), n > 0 ? n : 0), m);
    }
    EXPECT_EQ(ipcbus_send_nowait(push, "now", 3), 3);
    EXPECT_EQ(ipcbus_recv_timeout(pull, g_buf.data(), 2000), 3);
    ipcbus_destroy(push);
    ipcbus_destroy(pull);
}

TEST_P(Endpoints, GenericHandlesOfAnyType) {
    std::string ep = endpoint();
    ipcbus_handle *rep = ipcbus_make_passive_handle(ep.c_str(), ZMQ_REP);
    ipcbus_handle *req = ipcbus_make_act_handle(ep.c_str(), ZMQ_REQ);
    ASSERT_TRUE(rep && req);
    EXPECT_EQ(ipcbus_send(req, "ping", 4), 4);
    EXPECT_EQ(ipcbus_recv_timeout(rep, g_buf.data(), 5000), 4);
    EXPECT_EQ(ipcbus_send(rep, "pong!", 5), 5);
    EXPECT_EQ(ipcbus_recv_timeout(req, g_buf.data(), 5000), 5);
    errno = 0;
    EXPECT_EQ(ipcbus_send(req, "x", 1), 1);
    EXPECT_EQ(ipcbus_send_nowait(req, "y", 1), -1) << "a request waits for its answer";
    EXPECT_EQ(errno, EFSM);
    ipcbus_destroy(req);
    ipcbus_destroy(rep);
}

INSTANTIATE_TEST_SUITE_P(Transports, Endpoints, ::testing::Values("ipc", "tcp"));

TEST(IpcBus, RefusedEndpointsGiveNullWithErrno) {
    void *ctx = zmq_ctx_new();
    void *holder = zmq_socket(ctx, ZMQ_PULL);
    ASSERT_EQ(zmq_bind(holder, "tcp://127.0.0.1:*"), 0);
    char bound[256];
    size_t len = sizeof bound;
    zmq_getsockopt(holder, ZMQ_LAST_ENDPOINT, bound, &len);

    struct Case {
        const char *what;
        std::function<ipcbus_handle *()> make;
        int err;
    } cases[] = {
        {"publisher on a bound port", [&] { return ipcbus_make_publisher(bound); }, EADDRINUSE},
        {"pull on a bound port", [&] { return ipcbus_make_pull_handle(bound); }, EADDRINUSE},
        {"publisher tcp://", [] { return ipcbus_make_publisher("tcp://"); }, EINVAL},
        {"subscriber tcp://", [] { return ipcbus_make_subscriber("tcp://"); }, EINVAL},
        {"push foo://x", [] { return ipcbus_make_push_handle("foo://x"); }, EPROTONOSUPPORT},
        {"subscriber foo://x", [] { return ipcbus_make_subscriber("foo://x"); }, EPROTONOSUPPORT},
        {"act type 99", [] { return ipcbus_make_act_handle("tcp://127.0.0.1:1", 99); }, EINVAL},
        {"passive type 99", [] { return ipcbus_make_passive_handle("inproc://x", 99); }, EINVAL},
        {"null publisher", [] { return ipcbus_make_publisher(nullptr); }, EINVAL},
        {"null subscriber", [] { return ipcbus_make_subscriber(nullptr); }, EINVAL},
        {"null act", [] { return ipcbus_make_act_handle(nullptr, ZMQ_PUSH); }, EINVAL},
        {"null passive", [] { return ipcbus_make_passive_handle(nullptr, ZMQ_PULL); }, EINVAL},
        {"null push", [] { return ipcbus_make_push_handle(nullptr); }, EINVAL},
        {"null pull", [] { return ipcbus_make_pull_handle(nullptr); }, EINVAL},
    };
    for (const auto &c : cases) {
        errno = 0;
        ipcbus_handle *h = c.make();
        EXPECT_EQ(h, nullptr) << c.what;
        EXPECT_EQ(errno, c.err) << c.what << ": " << strerror(errno);
        if (h)
            ipcbus_destroy(h);
    }
    zmq_close(holder);
    zmq_ctx_term(ctx);
}

TEST(IpcBus, NullArgumentsAndBadSizes) {
    ipcbus_handle *pub = ipcbus_make_publisher("inproc://bus");
    ASSERT_NE(pub, nullptr);
    char buf[8] = "x";
    struct Case {
        const char *what;
        std::function<int()> call;
    } cases[] = {
        {"send null handle", [&] { return ipcbus_send(nullptr, buf, 1); }},
        {"send null buffer", [&] { return ipcbus_send(pub, nullptr, 1); }},
        {"send size 0", [&] { return ipcbus_send(pub, buf, 0); }},
        {"send size -5", [&] { return ipcbus_send(pub, buf, -5); }},
        {"publish null handle", [&] { return ipcbus_publish_massage(nullptr, buf, 1); }},
        {"nowait null buffer", [&] { return ipcbus_send_nowait(pub, nullptr, 1); }},
        {"nowait size 0", [&] { return ipcbus_send_nowait(pub, buf, 0); }},
        {"recv null handle", [&] { return ipcbus_recv_timeout(nullptr, buf, 0); }},
        {"recv null buffer", [&] { return ipcbus_recv_timeout(pub, nullptr, 0); }},
    };
    for (const auto &c : cases) {
        errno = 0;
        EXPECT_EQ(c.call(), -1) << c.what;
        EXPECT_EQ(errno, EINVAL) << c.what;
    }
    errno = 0;
    ipcbus_destroy(nullptr);
    EXPECT_EQ(errno, EINVAL);
    ipcbus_destroy(pub);
}

TEST(IpcBus, ErrorNameTable) {
    struct {
        const char *name;
        int code;
    } want[] = {{"EAGAIN", -11},   {"ENOTSUP", -95}, {"EFSM", -156384763}, {"ETERM", -156384765},
                {"ENOTSOCK", -88}, {"EINTR", -4},    {"EFAULT", -14}};
    int i = 0;
    for (; elist[i].name; i++) {
        ASSERT_LT(i, 7);
        EXPECT_STREQ(elist[i].name, want[i].name);
        EXPECT_EQ(elist[i].code, want[i].code);
    }
    EXPECT_EQ(i, 7);
    EXPECT_EQ(elist[7].code, 0);
}

} // namespace
