// device-status beside its floor: the smallest server the same HTTP library
// makes (one worker, one POST route, the same answer bytes), both loaded the
// same way in one run at 1, 8 and 64 keep-alive connections. Off by default:
//   sim/sandbox --net build/tests/rest_status_bench_test --gtest_also_run_disabled_tests
// Load goes only to loopback of the sandbox's own network namespace, for a
// bounded time.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <pistache/endpoint.h>
#include <pistache/router.h>

#include "rest_support.h"

namespace {

using namespace Pistache;

// The floor: a Pistache server of a few lines answering one fixed text.
struct FloorServer {
    std::shared_ptr<Http::Endpoint> endpoint;
    Rest::Router router;
    std::string body;
    explicit FloorServer(std::string b) : body(std::move(b)) {
        endpoint = std::make_shared<Http::Endpoint>(Address(IP::loopback(), Port(0)));
        endpoint->init(Http::Endpoint::options().threads(1));
        Rest::Routes::Post(router, "/cloud-service/rest-api/device-status.do",
                           [this](const Rest::Request &, Http::ResponseWriter resp) {
                               resp.headers().add<Http::Header::AccessControlAllowOrigin>("*");
                               resp.send(Http::Code::Ok, body);
                               return Rest::Route::Result::Ok;
                           });
        endpoint->setHandler(router.handler());
        endpoint->serveThreaded();
    }
    ~FloorServer() { endpoint->shutdown(); }
    uint16_t port() const { return (uint16_t)endpoint->getPort(); }
};

double nowMs() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Load {
    double rate = 0; // answers a second
    double p50 = 0, p99 = 0; // ms, request written to answer complete
    long bad = 0;
};

// `conns` connections, each sending its next request as soon as the answer
// before is whole, for `ms` milliseconds.
Load load(uint16_t port, int conns, int ms, size_t bodySize) {
    const std::string req = "POST /cloud-service/rest-api/device-status.do HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                            "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
    const int threads = std::min(conns, 4);
    std::vector<std::vector<double>> lat(threads);
    std::atomic<long> bad{0};
    const double end = nowMs() + ms;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; t++) {
        pool.emplace_back([&, t] {
            int mine = conns / threads + (t < conns % threads ? 1 : 0);
            std::vector<int> fds;
            std::vector<std::string> in(mine);
            std::vector<double> sent(mine);
            for (int i = 0; i < mine; i++) {
                int fd = socket(AF_INET, SOCK_STREAM, 0);
                struct sockaddr_in a = {};
                a.sin_family = AF_INET;
                a.sin_port = htons(port);
                inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
                int one = 1;
                setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                if (connect(fd, (struct sockaddr *)&a, sizeof a) != 0) {
                    bad++;
                    close(fd);
                    continue;
                }
                fds.push_back(fd);
            }
            for (size_t i = 0; i < fds.size(); i++) {
                sent[i] = nowMs();
                if (send(fds[i], req.data(), req.size(), MSG_NOSIGNAL) != (ssize_t)req.size())
                    bad++;
            }
            std::vector<struct pollfd> p(fds.size());
            char buf[16384];
            while (nowMs() < end && !fds.empty()) {
                for (size_t i = 0; i < fds.size(); i++)
                    p[i] = {fds[i], POLLIN, 0};
                if (poll(p.data(), p.size(), 100) <= 0)
                    continue;
                for (size_t i = 0; i < fds.size(); i++) {
                    if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR)))
                        continue;
                    ssize_t n = recv(fds[i], buf, sizeof buf, 0);
                    if (n <= 0) {
                        bad++;
                        p[i].fd = -1;
                        continue;
                    }
                    in[i].append(buf, (size_t)n);
                    size_t h = in[i].find("\r\n\r\n");
                    if (h == std::string::npos || in[i].size() < h + 4 + bodySize)
                        continue;
                    double done = nowMs();
                    if (in[i].compare(0, 12, "HTTP/1.1 200") != 0)
                        bad++;
                    lat[t].push_back(done - sent[i]);
                    in[i].erase(0, h + 4 + bodySize);
                    sent[i] = done;
                    if (send(fds[i], req.data(), req.size(), MSG_NOSIGNAL) != (ssize_t)req.size())
                        bad++;
                }
            }
            for (int fd : fds)
                close(fd);
        });
    }
    for (std::thread &t : pool)
        t.join();
    std::vector<double> all;
    for (auto &v : lat)
        all.insert(all.end(), v.begin(), v.end());
    std::sort(all.begin(), all.end());
    Load r;
    r.bad = bad;
    r.rate = all.size() * 1000.0 / ms;
    if (!all.empty()) {
        r.p50 = all[all.size() / 2];
        r.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    }
    return r;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

class RestStatusBench : public rt::RestFixture {};

TEST_F(RestStatusBench, DISABLED_DeviceStatusBesideTheSmallestServer) {
    // A snapshot with every text filled, as on a configured terminal.
    QByteArray m = rt::menu();
    for (int i = 0; i < 30; i++)
        m[48 + i] = "1.2.30-build.4711-release.ko01"[i];
    for (int i = 0; i < 27; i++)
        m[78 + i] = "Linux 4.14.98-2.3.0 SMP arm"[i];
    for (int i = 0; i < 11; i++)
        m[322 + i] = "KTR24000042"[i];
    const uint8_t ip[] = {192, 168, 100, 232, 192, 168, 100, 254, 255, 255, 255, 0};
    for (int i = 0; i < 12; i++)
        m[228 + i] = (char)ip[i];
    m[8] = (char)0x10;
    m[9] = 0x27;
    setMenu(m);
    rt::Reply first = post("device-status.do");
    ASSERT_EQ(first.code(), "1000");
    const std::string body = first.body.toStdString();
    FloorServer floor(body);
    rt::Reply check = rt::http(floor.port(), "POST", rt::route("device-status.do"), "{}");
    ASSERT_EQ(check.body.size(), first.body.size());

    const int ms = 1500, rounds = 5;
    printf("device-status, %zu-byte answer, %d rounds of %d ms each side by side, medians (the ratio: of the rounds' ratios):\n", body.size(), rounds, ms);
    bool held = true;
    for (int conns : {1, 8, 64}) {
        std::vector<double> ours, base, ourP99, baseP99, ratios;
        for (int r = 0; r < rounds; r++) {
            // Turn about, so a change of the host's load between the two
            // halves of a round falls on each side alike.
            Load a, b;
            if (r % 2) {
                b = load(floor.port(), conns, ms, body.size());
                a = load(port, conns, ms, body.size());
            } else {
                a = load(port, conns, ms, body.size());
                b = load(floor.port(), conns, ms, body.size());
            }
            EXPECT_EQ(a.bad, 0);
            EXPECT_EQ(b.bad, 0);
            ours.push_back(a.rate);
            base.push_back(b.rate);
            ourP99.push_back(a.p99);
            baseP99.push_back(b.p99);
            ratios.push_back(b.rate > 0 ? a.rate / b.rate : 0);
        }
        double ratio = median(ratios);
        printf("  %2d connections: term_gui %6.0f/s (p99 %.2f ms), floor %6.0f/s (p99 %.2f ms), ratio %.2f "
               "(rounds %.2f-%.2f)\n",
               conns, median(ours), median(ourP99), median(base), median(baseP99), ratio,
               *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
        held = held && ratio >= 0.8;
    }
    fflush(stdout);
    EXPECT_TRUE(held) << "aim: at least 0.8 of the floor at every connection count";
}

} // namespace
