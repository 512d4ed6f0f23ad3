// term_gui's REST routes: any JSON body (or none) to any of the thirteen
// routes, through the real server on loopback, from the allowed caller, so
// the handlers behind the caller check are reached.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <string.h>

#include <string>

#include <QApplication>
#include <QElapsedTimer>

#include "fuzzboard.h"
#include "mainwindow.h"

extern "C" const char *__lsan_default_suppressions() {
    return "leak:libQt5Gui\nleak:libQt5Core\nleak:libQt5Widgets\nleak:libqoffscreen\nleak:libfontconfig\n";
}

static const int kPort = 18080;  // the target runs in a network namespace of its own
static const char *kRoutes[] = {"user-data-send.do", "user-data-get.do", "user-data-del.do", "device-fw-update.do",
                                "time-set.do",       "device-set.do",    "system-set.do",    "door-open.do",
                                "user-group-info.do", "device-status.do", "run-enroll-mode.do",
                                "run-recognize-mode.do", "user-list-get.do"};

static void pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}

// One request on a fresh connection; the answer is read and dropped.
static bool post(const std::string &route, const uint8_t *body, size_t n) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    timeval tv = {5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(kPort);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    if (ok) {
        std::string head = "POST /cloud-service/rest-api/" + route + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                           "Content-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                           std::to_string(n) + "\r\n\r\n";
        std::string req = head + std::string(reinterpret_cast<const char *>(body), n);
        ok = send(fd, req.data(), req.size(), MSG_NOSIGNAL) == (ssize_t)req.size();
        // Until the whole answer is in (the server may keep the connection).
        std::string got;
        char buf[4096];
        ssize_t r;
        while (ok && (r = recv(fd, buf, sizeof buf, 0)) > 0) {
            got.append(buf, (size_t)r);
            size_t end = got.find("\r\n\r\n");
            if (end == std::string::npos)
                continue;
            size_t len = 0, at = got.find("Content-Length:");
            if (at != std::string::npos && at < end)
                len = strtoul(got.c_str() + at + 15, nullptr, 10);
            if (got.size() >= end + 4 + len)
                break;
        }
    }
    close(fd);
    return ok;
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
    // The handlers hand their work to the GUI thread.
    pump(3);
    return 0;
}
