// From the card to the door relay with the real term_main and term_io on a
// simulated board, the card held at random moments (so every phase of the
// reader's poll and of term_io's GPIO tick is met), timed at the peer: the
// monotonic stamp of the relay edge in the board's GPIO trace, which term_io
// writes as it sets the pin. Beside it, in the same run, the floor: the two
// queue hops (card event, door command) timed as a ping-pong between two
// processes on SysV queues, plus the expected wait of a random moment for the
// reader's 10 ms look and term_io's 100 ms GPIO tick. Off by default:
//   sim/sandbox --net build/tests/io_cardrelay_bench_test --gtest_also_run_disabled_tests
// A second case runs the real term_gui too and times the same taps, and the
// beep (sound 201) term_main asks for first, with and without a load of ~500 REST
// requests a second on term_gui's server (loopback of the sandbox only).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>

#include "term/msgq.h"

#include "../../main/tests/roads.h"
#include "iotest.h"

using namespace iot;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// term_main and term_io on a board whose door pulses for a second, a card
// user for each tap; the taps at random moments of the reader's poll, each
// stamped as its card arrives.
class IoCardRelayBench : public peers::Road {
  protected:
    // A card of its own for every tap: no tap meets the decision's lock on
    // a card just seen.
    static std::string uid(int i) {
        char c[16];
        snprintf(c, sizeof c, "A1B2C3%02X", i);
        return std::string(c);
    }
    void startCardRoad(int taps) {
        peers::writeSettings(board, [](TmSetEnv &e) {
            e.devDoorOn = 1;
            e.door_event_opt = 1;
            e.door_open_time = 1;
        });
        std::vector<peers::UserRow> users;
        for (int i = 0; i < taps; i++)
            users.push_back({std::to_string(1001 + i), uid(i) + "000", USERFLAG_CARD, "Kim"});
        peers::writeUsers(board, users);
        ASSERT_NO_FATAL_FAILURE(startDaemons(peers::ROAD_IO));
    }
    // The reader is back from tap i - 1 (its "done." after the second it
    // waits for the card to go); the first tap is 0.4-2.4 s after the reader
    // opened, inside its first poll.
    void readerBack(int i) {
        if (i == 0) {
            done = nowMono() - 3.8;
            return;
        }
        ASSERT_TRUE(tt::waitFor([&] { return count(io.output(), "done.") >= (size_t)i; }, 10s)) << io.output();
        done = nowMono();
    }
    // After a grant the road takes no card for about four seconds (the
    // result's display time). The reader's "done." comes a second after a
    // read; then 310 ms, a poll of 3 s (300 looks 10 ms apart), 310 ms, the next
    // poll. A tap 4.2-6.2 s after the "done." falls inside that next poll (so
    // not into the 310 ms pause between polls, which lengthened a quarter of
    // the taps when they were paced from the last tap) at a random phase of
    // the reader's look and of term_io's GPIO tick. A deliberate pause, not a
    // wait for a result.
    void pauseToRandomPhase() {
        double at = done + phase(rng) / 1000.0, now = nowMono();
        if (at > now)
            std::this_thread::sleep_for(std::chrono::microseconds((long)((at - now) * 1e6)));
    }
    // Card i held; *t0 is the card file's arrival (the verb renames it into
    // place), stamped by a blocking inotify read: the verb's own start-up is
    // not the road's.
    void tap(int i, double *t0) {
        int in = inotify_init1(IN_CLOEXEC);
        ASSERT_GE(in, 0);
        ASSERT_GE(inotify_add_watch(in, board.path("/dev/nfc-sim").c_str(), IN_MOVED_TO), 0);
        *t0 = 0;
        std::thread stamp([&] {
            alignas(inotify_event) char buf[4096];
            pollfd pf = {in, POLLIN, 0};
            while (::poll(&pf, 1, 5000) == 1) {
                ssize_t n = read(in, buf, sizeof buf);
                if (n <= 0)
                    return;
                double t = nowMono();
                for (char *p = buf; p < buf + n; p += sizeof(inotify_event) + ((inotify_event *)p)->len)
                    if (((inotify_event *)p)->len && strcmp(((inotify_event *)p)->name, "card") == 0) {
                        *t0 = t;
                        return;
                    }
            }
        });
        int acted = board.act({"card", uid(i)});
        stamp.join();
        close(in);
        ASSERT_EQ(acted, 0);
        ASSERT_GT(*t0, 0);
    }
    // The card taken away; the relay falls back.
    void untap(double t0) {
        ASSERT_EQ(board.act({"card-off"}), 0);
        ASSERT_TRUE(tt::waitFor([&] { return !relay(0, t0).empty(); }, 5s));
    }
    static size_t count(const std::string &text, const std::string &what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            n++;
        return n;
    }

    std::mt19937 rng{std::random_device{}()};
    std::uniform_int_distribution<int> phase{4200, 6200};
    double done = 0;
};

TEST_F(IoCardRelayBench, DISABLED_RandomTapPhases) {
    const int taps = 15;
    ASSERT_NO_FATAL_FAILURE(startCardRoad(taps));
    ASSERT_TRUE(gui.connect());
    ASSERT_TRUE(gui.send(MQ_GUI_INIT));
    ASSERT_TRUE(io.waitOutput("NFC reader: simulated reader opened", 10s)) << io.output();
    ASSERT_TRUE(tt::waitFor([&] { return tt::fileExists(board.path("/sys/class/gpio/gpio176/value")); }, 5s));

    std::vector<double> ms, hops;
    for (int i = 0; i < taps; i++) {
        ASSERT_NO_FATAL_FAILURE(readerBack(i));
        // The floor's hops (a card event's size), between the taps, under the same load.
        std::vector<double> h = peers::queueHops(200, MSGQ_ID_AUTH, MQ_AUTH_CARD, IO_CARD_LEN);
        ASSERT_EQ(h.size(), 200u);
        hops.insert(hops.end(), h.begin(), h.end());
        ASSERT_NO_FATAL_FAILURE(pauseToRandomPhase());
        double t0 = 0;
        ASSERT_NO_FATAL_FAILURE(tap(i, &t0));
        ASSERT_TRUE(tt::waitFor([&] { return !relay(1, t0).empty(); }, 5s)) << main.output() << io.output();
        ms.push_back((relay(1, t0)[0] - t0) * 1000);
        ASSERT_NO_FATAL_FAILURE(untap(t0));
    }
    std::sort(ms.begin(), ms.end());
    printf("card to relay, %d taps at random moments of a running poll: median %.1f ms, range %.1f-%.1f ms, "
           "quartiles %.1f-%.1f ms\n",
           taps, ms[ms.size() / 2], ms.front(), ms.back(), ms[ms.size() / 4], ms[ms.size() * 3 / 4]);
    // The median of a random moment's wait for a 10 ms look and then a 100 ms
    // tick (the sum of two uniform waits, symmetric about 5 + 50 ms), and two hops.
    double hop = median(hops), floor = 55.0 + 2 * hop, med = ms[ms.size() / 2];
    printf("floor: queue hop median %.3f ms (p99 %.3f ms, %zu hops), + 50 ms GPIO tick + 5 ms reader look "
           "(expected waits of a random moment): %.1f ms; ratio %.2f\n",
           hop, [&] { std::sort(hops.begin(), hops.end()); return hops[hops.size() * 99 / 100]; }(),
           hops.size(), floor, med / floor);
    // The same sum's quartiles: 30 and 80 ms.
    printf("floor quartiles %.1f-%.1f ms against the road's %.1f-%.1f ms\n", 30 + 2 * hop, 80 + 2 * hop,
           ms[ms.size() / 4], ms[ms.size() * 3 / 4]);
    fflush(stdout);
    stopDaemons();
    EXPECT_LT(ms.back(), 400.0);
}

// Loopback port free at the moment (the sandbox's own network namespace).
int freePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t l = sizeof a;
    int port = -1;
    if (bind(fd, (sockaddr *)&a, sizeof a) == 0 && getsockname(fd, (sockaddr *)&a, &l) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

// One keep-alive connection posting device-status every 2 ms while `on`
// (the next right after a late answer); counts whole 200 answers.
struct RestLoad {
    std::atomic<bool> on{false}, stop{false};
    std::atomic<long> answers{0}, bad{0};
    std::atomic<double> onSeconds{0};
    std::thread worker;
    explicit RestLoad(int port) {
        worker = std::thread([this, port] { run(port); });
    }
    ~RestLoad() {
        stop = true;
        worker.join();
    }
    void run(int port) {
        const std::string req = "POST /cloud-service/rest-api/device-status.do HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons((uint16_t)port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (connect(fd, (sockaddr *)&a, sizeof a) != 0) {
            bad++;
            close(fd);
            return;
        }
        std::string in;
        char buf[16384];
        while (!stop) {
            if (!on) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            double start = nowMono(), next = start;
            long n = 0;
            while (on && !stop) {
                double now = nowMono();
                if (next > now)
                    std::this_thread::sleep_for(std::chrono::microseconds((long)((next - now) * 1e6)));
                next += 0.002;
                if (send(fd, req.data(), req.size(), MSG_NOSIGNAL) != (ssize_t)req.size()) {
                    bad++;
                    break;
                }
                // The whole answer: its headers and Content-Length bytes.
                for (;;) {
                    size_t h = in.find("\r\n\r\n");
                    if (h != std::string::npos) {
                        size_t cl = in.find("Content-Length: ");
                        size_t len = cl == std::string::npos || cl > h ? 0 : strtoul(in.c_str() + cl + 16, nullptr, 10);
                        if (in.size() >= h + 4 + len) {
                            if (in.compare(0, 12, "HTTP/1.1 200") != 0)
                                bad++;
                            in.erase(0, h + 4 + len);
                            n++;
                            break;
                        }
                    }
                    ssize_t got = recv(fd, buf, sizeof buf, 0);
                    if (got <= 0) {
                        bad++;
                        close(fd);
                        return;
                    }
                    in.append(buf, (size_t)got);
                }
            }
            answers += n;
            onSeconds = onSeconds + (nowMono() - start);
        }
        close(fd);
    }
};

TEST_F(IoCardRelayBench, DISABLED_RestLoadBesideTheCardRoad) {
    tt::Process screen;
    const int taps = 30; // every other one under load
    ASSERT_NO_FATAL_FAILURE(startCardRoad(taps));
    int port = freePort();
    ASSERT_GT(port, 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("TERM_GUI_REST_ADDR", "127.0.0.1", 1);
    setenv("TERM_GUI_REST_PORT", std::to_string(port).c_str(), 1);
    ASSERT_TRUE(screen.start("term_gui"));
    ASSERT_TRUE(io.waitOutput("NFC reader: simulated reader opened", 10s)) << io.output();
    ASSERT_TRUE(tt::waitFor([&] {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons((uint16_t)port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bool up = connect(fd, (sockaddr *)&a, sizeof a) == 0;
        close(fd);
        return up;
    }, 20s)) << screen.output();
    // The boot screen's 5 s and the start-up frames are over before the first tap.
    std::this_thread::sleep_for(6s);
    RestLoad load(port);

    auto beeps = [&](double since) { return board.traceTimes("play 201", since, "/tmp/sound-trace.log"); };
    // The taps paced as in the case above.
    std::vector<double> relayMs[2], beep[2];
    for (int i = 0; i < taps; i++) {
        ASSERT_NO_FATAL_FAILURE(readerBack(i));
        const int loaded = i % 2;
        load.on = loaded == 1;
        ASSERT_NO_FATAL_FAILURE(pauseToRandomPhase());
        double t0 = 0;
        ASSERT_NO_FATAL_FAILURE(tap(i, &t0));
        ASSERT_TRUE(tt::waitFor([&] { return !relay(1, t0).empty() && !beeps(t0).empty(); }, 5s))
            << "tap " << i << ": " << tt::readFile(board.path("/tmp/sound-trace.log"));
        load.on = false;
        relayMs[loaded].push_back((relay(1, t0)[0] - t0) * 1000);
        beep[loaded].push_back((beeps(t0)[0] - t0) * 1000);
        ASSERT_NO_FATAL_FAILURE(untap(t0));
    }
    double rate = load.onSeconds > 0 ? load.answers / load.onSeconds : 0;
    for (int l : {0, 1})
        printf("%s: card to beep median %.1f ms (range %.1f-%.1f), card to relay median %.1f ms, %zu taps\n",
               l ? "with the REST load" : "without load", median(beep[l]),
               *std::min_element(beep[l].begin(), beep[l].end()), *std::max_element(beep[l].begin(), beep[l].end()),
               median(relayMs[l]), beep[l].size());
    // The beep's floor: a random moment's wait for the reader's 10 ms look and
    // then for term_io's sound play-list tick (300 ms, plus the list's own
    // 10 ms look when it was empty): 5 + 155 ms; the relay's as above, 55 ms.
    const double beepFloor = 160.0, relayFloor = 55.0;
    printf("REST load: %.0f device-status answers a second while on (%ld answers, %ld bad); loaded/unloaded: beep "
           "%.2f, relay %.2f; floors (expected waits of a random moment): beep %.0f ms (ratios %.2f unloaded, %.2f "
           "loaded), relay %.0f ms (ratios %.2f, %.2f)\n",
           rate, load.answers.load(), load.bad.load(), median(beep[1]) / median(beep[0]),
           median(relayMs[1]) / median(relayMs[0]), beepFloor, median(beep[0]) / beepFloor, median(beep[1]) / beepFloor,
           relayFloor, median(relayMs[0]) / relayFloor, median(relayMs[1]) / relayFloor);
    fflush(stdout);
    EXPECT_EQ(load.bad.load(), 0);
    EXPECT_GT(rate, 400.0);
    peers::stopProgram(screen);
    stopDaemons();
}

} // namespace
