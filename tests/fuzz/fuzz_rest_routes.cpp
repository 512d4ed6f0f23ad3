// term_gui's REST routes: any JSON body (or none) to any of the thirteen
// routes, through the real server, from the allowed caller, so the handlers
// behind the caller check are reached. One kept-alive connection serves every
// input, and this (the GUI) thread runs its events while it waits for an
// answer, so the commands the routes hand over are run before the answer.
#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string.h>

#include <string>

#include <QApplication>
#include <QElapsedTimer>

#include "fuzzboard.h"
#include "mainwindow.h"
#include "restserver.h"

// No leak check: libFuzzer would scan the whole Qt heap after every input
// that allocated more than it freed (most do, into Qt's caches), at about
// twenty times the cost of the input itself.
extern "C" int __lsan_is_turned_off() { return 1; }

// Allocation and free stacks two frames deep. The fast unwinder walks on
// through Qt's and Pistache's frames, built without frame pointers, into
// whatever the stack last held: nearly every allocation then records a stack
// never seen before, and the sanitizer's stack store, which keeps them all,
// grew by kilobytes per input (2 GB in five minutes) while the heap stayed
// the same. A finding is rerun with ASAN_OPTIONS=malloc_context_size=30 for
// its whole allocation stack.
extern "C" const char *__asan_default_options() { return "malloc_context_size=2:intercept_tls_get_addr=0"; }

// The device-settings route shows the same popup (kind 1, 3 s) for every
// input: one is shown, the others would each build a dialog that lives for
// seconds and cost more than the route itself.
extern "C" void __real__ZN10MainWindow9ShowPopupEii(MainWindow *, int, int);
extern "C" void __wrap__ZN10MainWindow9ShowPopupEii(MainWindow *self, int kind, int seconds) {
    static bool shown[3];
    if (kind < 0 || kind > 2 || !shown[kind]) {
        if (kind >= 0 && kind <= 2)
            shown[kind] = true;
        __real__ZN10MainWindow9ShowPopupEii(self, kind, seconds);
    }
}

static const int kPort = 18080;  // the target runs in a network namespace of its own
static const char *kRoutes[] = {"user-data-send.do", "user-data-get.do", "user-data-del.do", "device-fw-update.do",
                                "time-set.do",       "device-set.do",    "system-set.do",    "door-open.do",
                                "user-group-info.do", "device-status.do", "run-enroll-mode.do",
                                "run-recognize-mode.do", "user-list-get.do"};
static int g_fd = -1;

static void pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}

static bool connectServer() {
    if (g_fd >= 0)
        return true;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(kPort);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        close(fd);
        return false;
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    g_fd = fd;
    return true;
}

static void dropConnection() {
    if (g_fd >= 0)
        close(g_fd);
    g_fd = -1;
}

// One request on the kept connection; the answer is read whole and dropped.
// While it is awaited the GUI thread's events run.
static bool post(const std::string &route, const uint8_t *body, size_t n) {
    if (!connectServer())
        return false;
    std::string req = "POST /cloud-service/rest-api/" + route + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                      "Content-Type: application/json\r\nContent-Length: " + std::to_string(n) + "\r\n\r\n";
    req.append(reinterpret_cast<const char *>(body), n);
    for (size_t sent = 0; sent < req.size();) {
        ssize_t w = send(g_fd, req.data() + sent, req.size() - sent, MSG_NOSIGNAL);
        if (w <= 0) {
            dropConnection();
            return false;
        }
        sent += (size_t)w;
    }
    std::string got;
    char buf[8192];
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000) {
        // Every segment acknowledged at once: the server writes its answer in
        // parts, and a delayed acknowledgement would hold the second one back
        // for tens of milliseconds.
        int one = 1;
        setsockopt(g_fd, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
        pollfd p = {g_fd, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            continue;
        }
        ssize_t r = recv(g_fd, buf, sizeof buf, 0);
        if (r <= 0)
            break;
        got.append(buf, (size_t)r);
        size_t end = got.find("\r\n\r\n");
        if (end == std::string::npos)
            continue;
        size_t len = 0, at = got.find("Content-Length:");
        if (at != std::string::npos && at < end)
            len = strtoul(got.c_str() + at + 15, nullptr, 10);
        if (got.size() >= end + 4 + len) {
            // A server that closes after its answer: the next input reconnects.
            size_t close = got.find("Connection: close");
            if (close != std::string::npos && close < end)
                dropConnection();
            return true;
        }
    }
    dropConnection();
    return false;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::requireBoard("fuzz_rest_routes");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("TERM_GUI_REST_ADDR", "127.0.0.1", 1);
    setenv("TERM_GUI_REST_PORT", std::to_string(kPort).c_str(), 1);
    static int argc = 1;
    static char name[] = "fuzz_rest_routes";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
    MainWindow *mw = new MainWindow;
    mw->show();
    // Its pause holds the worker; here it would only slow every input down.
    RestServer::timeSetPauseMs = 0;
    // Manager control on, the management server at 127.0.0.1: the caller.
    uint8_t menu[380];
    mw->GetGuiMenu(menu);
    menu[0] = 1;
    menu[154] = 1;
    menu[248] = 127, menu[249] = 0, menu[250] = 0, menu[251] = 1;
    mw->SetGuiMenu(menu);
    for (int i = 0; i < 100 && !post("device-status.do", nullptr, 0); i++)
        pump(100);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    std::string route = kRoutes[data[0] % (sizeof kRoutes / sizeof kRoutes[0])];
    post(route, data + 1, size - 1);
    // Timers and queued work that the answer did not wait for.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    // Outside a running event loop nothing deletes what was handed to
    // deleteLater (download replies, closed popups): done here, as the
    // program's own loop would.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
