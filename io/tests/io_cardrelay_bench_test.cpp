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
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>

#include "term/msgq.h"

#include "../../main/tests/linkpeers.h"
#include "iotest.h"

using namespace iot;

namespace {

// One-way times (ms) of `rounds` queue hops: a child echoes each packet of
// the daemons' size from one private queue onto another; half a round trip
// is one hop (send, the peer's blocking receive waking, the peer's send).
std::vector<double> queueHops(int rounds) {
    std::vector<double> out;
    int there = msgget(IPC_PRIVATE, IPC_CREAT | 0600), back = msgget(IPC_PRIVATE, IPC_CREAT | 0600);
    if (there < 0 || back < 0)
        return out;
    pid_t child = fork();
    if (child == 0) {
        MsgQPacket p;
        while (msgq_recv(there, &p, sizeof p - sizeof p.mtype, 0, 0) >= 0 && p.cmd != 0)
            msgq_send(back, &p, 0);
        _exit(0);
    }
    uint8_t card[IO_CARD_LEN] = {};
    MsgQPacket p, r;
    for (int i = 0; i < rounds && child > 0; i++) {
        msgq_make(&p, MSGQ_ID_AUTH, MQ_AUTH_CARD, 0, 0, IO_CARD_LEN, card);
        double t0 = nowMono();
        if (msgq_send(there, &p, 0) < 0 || msgq_recv(back, &r, sizeof r - sizeof r.mtype, 0, 0) < 0)
            break;
        out.push_back((nowMono() - t0) * 1000 / 2);
    }
    if (child > 0) {
        msgq_make(&p, MSGQ_ID_AUTH, 0, 0, 0, 0, nullptr);
        msgq_send(there, &p, 0);
        waitpid(child, nullptr, 0);
    }
    msgctl(there, IPC_RMID, nullptr);
    msgctl(back, IPC_RMID, nullptr);
    return out;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

TEST(IoCardRelayBench, DISABLED_RandomTapPhases) {
    tt::Board board;
    tt::Process main, io;
    peers::GuiClient gui;
    peers::writeSettings(board, [](TmSetEnv &e) {
        e.devDoorOn = 1;
        e.door_event_opt = 1;
        e.door_open_time = 1;
    });
    const int taps = 15;
    // A card of its own for every tap: no tap meets the decision's lock on
    // a card just seen.
    auto uid = [](int i) {
        char c[16];
        snprintf(c, sizeof c, "A1B2C3%02X", i);
        return std::string(c);
    };
    std::vector<peers::UserRow> users;
    for (int i = 0; i < taps; i++)
        users.push_back({std::to_string(1001 + i), uid(i) + "000", USERFLAG_CARD, "Kim"});
    peers::writeUsers(board, users);
    tt::catchUsr1();
    int before = tt::usr1Count();
    ASSERT_TRUE(main.start("term_main", {""}));
    ASSERT_TRUE(tt::waitFor([&] { return tt::usr1Count() > before; }, 20s)) << main.output();
    ASSERT_TRUE(main.waitOutput("Server(127.0.0.1:15150) ready.", 10s)) << main.output();
    setenv("LIBNFC_AUTO_SCAN", "false", 1);
    setenv("LIBNFC_INTRUSIVE_SCAN", "false", 1);
    ASSERT_TRUE(io.start("term_io"));
    ASSERT_TRUE(gui.connect());
    ASSERT_TRUE(gui.send(MQ_GUI_INIT));
    ASSERT_TRUE(io.waitOutput("NFC reader: simulated reader opened", 10s)) << io.output();
    ASSERT_TRUE(tt::waitFor([&] { return tt::fileExists(board.path("/sys/class/gpio/gpio176/value")); }, 5s));

    auto edges = [&](int level, double since) { return board.traceTimes("gpio 176 " + std::to_string(level), since); };
    std::mt19937 rng(std::random_device{}());
    // After a grant the road takes no card for about four seconds (the
    // result's display time). The reader's "done." comes a second after a
    // read; then 310 ms, a poll of 3 s (300 looks 10 ms apart), 310 ms, the next
    // poll. A tap 4.2-6.2 s after the "done." falls inside that next poll (so
    // not into the 310 ms pause between polls, which lengthened a quarter of
    // the taps when they were paced from the last tap) at a random phase of
    // the reader's look and of term_io's GPIO tick.
    std::uniform_int_distribution<int> phase(4200, 6200);
    // The first tap: 0.4-2.4 s after the reader opened, inside its first poll.
    double done = nowMono() - 3.8;
    auto count = [](const std::string &text, const std::string &what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            n++;
        return n;
    };
    std::vector<double> ms, hops;
    for (int i = 0; i < taps; i++) {
        // The reader is back from the last card (its "done." after the
        // second it waits for the card to go).
        if (i > 0) {
            ASSERT_TRUE(tt::waitFor([&] { return count(io.output(), "done.") >= (size_t)i; }, 10s))
                << io.output();
            done = nowMono();
        }
        // The floor's hops, between the taps, under the same load.
        std::vector<double> h = queueHops(200);
        ASSERT_EQ(h.size(), 200u);
        hops.insert(hops.end(), h.begin(), h.end());
        // The random moment of the tap: a deliberate pause, not a wait for a result.
        double at = done + phase(rng) / 1000.0, now = nowMono();
        if (at > now)
            std::this_thread::sleep_for(std::chrono::microseconds((long)((at - now) * 1e6)));
        // The tap's moment is the card file's arrival (the verb renames it
        // into place), stamped by a blocking inotify read: the verb's own
        // start-up is not the road's.
        int in = inotify_init1(IN_CLOEXEC);
        ASSERT_GE(in, 0);
        ASSERT_GE(inotify_add_watch(in, board.path("/dev/nfc-sim").c_str(), IN_MOVED_TO), 0);
        double t0 = 0;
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
                        t0 = t;
                        return;
                    }
            }
        });
        int acted = board.act({"card", uid(i)});
        stamp.join();
        ASSERT_EQ(acted, 0);
        close(in);
        ASSERT_GT(t0, 0);
        ASSERT_TRUE(tt::waitFor([&] { return !edges(1, t0).empty(); }, 5s)) << main.output() << io.output();
        ms.push_back((edges(1, t0)[0] - t0) * 1000);
        ASSERT_EQ(board.act({"card-off"}), 0);
        ASSERT_TRUE(tt::waitFor([&] { return !edges(0, t0).empty(); }, 5s));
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
    gui.close();
    for (tt::Process *p : {&io, &main}) {
        p->signal(SIGINT);
        p->wait(10s);
    }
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

TEST(IoCardRelayBench, DISABLED_RestLoadBesideTheCardRoad) {
    tt::Board board;
    tt::Process main, io, gui;
    peers::writeSettings(board, [](TmSetEnv &e) {
        e.devDoorOn = 1;
        e.door_event_opt = 1;
        e.door_open_time = 1;
    });
    const int taps = 30; // every other one under load
    auto uid = [](int i) {
        char c[16];
        snprintf(c, sizeof c, "A1B2C3%02X", i);
        return std::string(c);
    };
    std::vector<peers::UserRow> users;
    for (int i = 0; i < taps; i++)
        users.push_back({std::to_string(1001 + i), uid(i) + "000", USERFLAG_CARD, "Kim"});
    peers::writeUsers(board, users);
    tt::catchUsr1();
    int before = tt::usr1Count();
    ASSERT_TRUE(main.start("term_main", {""}));
    ASSERT_TRUE(tt::waitFor([&] { return tt::usr1Count() > before; }, 20s)) << main.output();
    ASSERT_TRUE(main.waitOutput("Server(127.0.0.1:15150) ready.", 10s)) << main.output();
    setenv("LIBNFC_AUTO_SCAN", "false", 1);
    setenv("LIBNFC_INTRUSIVE_SCAN", "false", 1);
    ASSERT_TRUE(io.start("term_io"));
    int port = freePort();
    ASSERT_GT(port, 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("TERM_GUI_REST_ADDR", "127.0.0.1", 1);
    setenv("TERM_GUI_REST_PORT", std::to_string(port).c_str(), 1);
    ASSERT_TRUE(gui.start("term_gui"));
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
    }, 20s)) << gui.output();
    // The boot screen's 5 s and the start-up frames are over before the first tap.
    std::this_thread::sleep_for(6s);
    RestLoad load(port);

    auto edges = [&](int level, double since) { return board.traceTimes("gpio 176 " + std::to_string(level), since); };
    auto beeps = [&](double since) { return board.traceTimes("play 201", since, "/tmp/sound-trace.log"); };
    std::mt19937 rng(std::random_device{}());
    std::uniform_int_distribution<int> phase(4200, 6200); // as in the case above
    double done = nowMono() - 3.8;
    auto count = [](const std::string &text, const std::string &what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            n++;
        return n;
    };
    std::vector<double> relay[2], beep[2];
    for (int i = 0; i < taps; i++) {
        if (i > 0) {
            ASSERT_TRUE(tt::waitFor([&] { return count(io.output(), "done.") >= (size_t)i; }, 10s))
                << io.output();
            done = nowMono();
        }
        const int loaded = i % 2;
        load.on = loaded == 1;
        double at = done + phase(rng) / 1000.0, now = nowMono();
        if (at > now)
            std::this_thread::sleep_for(std::chrono::microseconds((long)((at - now) * 1e6)));
        int in = inotify_init1(IN_CLOEXEC);
        ASSERT_GE(in, 0);
        ASSERT_GE(inotify_add_watch(in, board.path("/dev/nfc-sim").c_str(), IN_MOVED_TO), 0);
        double t0 = 0;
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
                        t0 = t;
                        return;
                    }
            }
        });
        int acted = board.act({"card", uid(i)});
        stamp.join();
        close(in);
        ASSERT_EQ(acted, 0);
        ASSERT_GT(t0, 0);
        ASSERT_TRUE(tt::waitFor([&] { return !edges(1, t0).empty() && !beeps(t0).empty(); }, 5s))
            << "tap " << i << ": " << tt::readFile(board.path("/tmp/sound-trace.log"));
        load.on = false;
        relay[loaded].push_back((edges(1, t0)[0] - t0) * 1000);
        beep[loaded].push_back((beeps(t0)[0] - t0) * 1000);
        ASSERT_EQ(board.act({"card-off"}), 0);
        ASSERT_TRUE(tt::waitFor([&] { return !edges(0, t0).empty(); }, 5s));
    }
    double rate = load.onSeconds > 0 ? load.answers / load.onSeconds : 0;
    for (int l : {0, 1})
        printf("%s: card to beep median %.1f ms (range %.1f-%.1f), card to relay median %.1f ms, %zu taps\n",
               l ? "with the REST load" : "without load", median(beep[l]),
               *std::min_element(beep[l].begin(), beep[l].end()), *std::max_element(beep[l].begin(), beep[l].end()),
               median(relay[l]), beep[l].size());
    // The beep's floor: a random moment's wait for the reader's 10 ms look and
    // then for term_io's sound play-list tick (300 ms, plus the list's own
    // 10 ms look when it was empty): 5 + 155 ms; the relay's as above, 55 ms.
    const double beepFloor = 160.0, relayFloor = 55.0;
    printf("REST load: %.0f device-status answers a second while on (%ld answers, %ld bad); loaded/unloaded: beep "
           "%.2f, relay %.2f; floors (expected waits of a random moment): beep %.0f ms (ratios %.2f unloaded, %.2f "
           "loaded), relay %.0f ms (ratios %.2f, %.2f)\n",
           rate, load.answers.load(), load.bad.load(), median(beep[1]) / median(beep[0]),
           median(relay[1]) / median(relay[0]), beepFloor, median(beep[0]) / beepFloor, median(beep[1]) / beepFloor,
           relayFloor, median(relay[0]) / relayFloor, median(relay[1]) / relayFloor);
    fflush(stdout);
    EXPECT_EQ(load.bad.load(), 0);
    EXPECT_GT(rate, 400.0);
    for (tt::Process *p : {&gui, &io, &main}) {
        p->signal(SIGINT);
        p->wait(10s);
    }
}

} // namespace
