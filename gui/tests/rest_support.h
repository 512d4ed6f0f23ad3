// Helpers of the REST tests: a MainWindow with its REST server on
// 127.0.0.1 (port 0) and a fake term_main, a small blocking HTTP client that
// can bind its own source address, and the settings snapshot it is fed.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <set>
#include <string>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>

#include "fake_manager.h"
#include "guitest.h"
#include "mainwindow.h"
#include "restclass.h"
#include "testsupport.h"

namespace rt {

struct Reply {
    int status = 0;
    std::string headers;
    QByteArray body;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    QString code() const { return json().value("resultCode").toString(); }
};

// One request on a connection of its own, from the source address `from`.
inline Reply http(uint16_t port, const std::string &method, const std::string &path, const QByteArray &body,
                  const char *from = "127.0.0.1", int timeoutMs = 5000) {
    Reply r;
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return r;
    struct timeval tv = {timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    struct sockaddr_in src = {}, dst = {};
    src.sin_family = dst.sin_family = AF_INET;
    inet_pton(AF_INET, from, &src.sin_addr);
    inet_pton(AF_INET, "127.0.0.1", &dst.sin_addr);
    dst.sin_port = htons(port);
    if (bind(fd, (struct sockaddr *)&src, sizeof src) != 0 || connect(fd, (struct sockaddr *)&dst, sizeof dst) != 0) {
        close(fd);
        return r;
    }
    std::string req = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
                      "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    std::string all = req + body.toStdString();
    size_t sent = 0;
    while (sent < all.size()) {
        ssize_t n = send(fd, all.data() + sent, all.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += (size_t)n;
    }
    std::string in;
    char buf[65536];
    for (;;) {
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        in.append(buf, (size_t)n);
        // A whole answer: headers and Content-Length bytes.
        size_t end = in.find("\r\n\r\n");
        if (end != std::string::npos) {
            size_t cl = in.find("Content-Length: ");
            if (cl != std::string::npos && cl < end) {
                size_t len = std::stoul(in.substr(cl + 16));
                if (in.size() >= end + 4 + len)
                    break;
            }
        }
    }
    close(fd);
    size_t end = in.find("\r\n\r\n");
    if (in.size() < 12 || end == std::string::npos)
        return r;
    r.status = std::atoi(in.substr(9, 3).c_str());
    r.headers = in.substr(0, end);
    r.body = QByteArray::fromStdString(in.substr(end + 4));
    return r;
}

inline std::string route(const char *name) { return std::string("/cloud-service/rest-api/") + name; }

inline QByteArray json(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// A settings snapshot with manager control on and the management server at
// 127.0.0.1.
inline QByteArray menu(uint8_t manager = 1, const char *managerIp = "127.0.0.1") {
    QByteArray m(380, '\0');
    m[154] = (char)manager;
    struct in_addr a;
    inet_pton(AF_INET, managerIp, &a);
    const uint8_t *b = reinterpret_cast<const uint8_t *>(&a.s_addr);
    for (int i = 0; i < 4; i++)
        m[248 + i] = (char)b[i];
    return m;
}

// The request on a thread of its own while this (the GUI) thread runs its
// events: the routes that hand a command over wait for the GUI thread to
// write it.
inline Reply post(uint16_t port, const char *name, const QByteArray &body = "{}", const char *from = "127.0.0.1") {
    std::string r = route(name);
    auto f = std::async(std::launch::async, [=] { return http(port, "POST", r, body, from); });
    while (f.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return f.get();
}

// The log reports the management server received that carry this user id.
inline size_t reportsOf(fm::Server &server, const QString &uid) {
    size_t n = 0;
    for (const fm::Request &r : server.requestsTo("user-inout-log")) {
        QJsonObject e = r.json().value("inoutInfo").toArray().at(0).toObject();
        n += e.value("cardInfo").toObject().value("cardNo").toString() == uid;
    }
    return n;
}

// The screen program's REST server on 127.0.0.1 at `port` ("0": one of its choosing).
inline void serveOnLoopback(const std::string &port = "0") {
    setenv("TERM_GUI_REST_ADDR", "127.0.0.1", 1);
    setenv("TERM_GUI_REST_PORT", port.c_str(), 1);
}

// Answers GETs on 127.0.0.1 by path: a whole answer, or "stall" (headers and
// part of the body, then nothing).
class FakeHttp {
  public:
    QMap<QByteArray, QByteArray> answers;
    QList<QByteArray> requests;
    bool listen() {
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, [this, s] {
                    QByteArray req = s->readAll();
                    QByteArray path = req.split(' ').value(1);
                    requests << path;
                    QByteArray a = answers.value(path, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
                    s->write(a);
                    s->flush();
                });
            }
        });
        return server.listen(QHostAddress::LocalHost, 0);
    }
    uint16_t port() const { return server.serverPort(); }
    static QByteArray ok(const QByteArray &body) {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }

  private:
    QTcpServer server;
};

class RestFixture : public gt::ScreenTest {
  protected:
    RestFixture() {
        menuAtStart = false;
        peer.answerSettings = true;
    }
    void SetUp() override {
        serveOnLoopback(portSetting());
        setenv("TERM_GUI_DOWNLOAD_STALL_MS", "1500", 1);
        ASSERT_NO_FATAL_FAILURE(ScreenTest::SetUp());
        if (waitServing()) {
            ASSERT_TRUE(gt::waitUntil([] { return RestClass::serverPort() != 0; }, 8000));
        }
        port = RestClass::serverPort();
        if (menuInSetUp())
            setMenu(rt::menu());
    }
    virtual bool menuInSetUp() { return true; }
    virtual std::string portSetting() { return "0"; }
    virtual bool waitServing() { return true; }
    // term_main sends the snapshot; the window holds it. 2908 (the first
    // one) also starts the drop-folder reader when manager control is on.
    void setMenu(const QByteArray &m, uint16_t cmd = 2907) {
        ASSERT_NO_FATAL_FAILURE(holdMenu(m, cmd, 3000));
        peer.clear();
    }
    // While the request runs, this fake term_main answers each door open that
    // asks for it once, with p1 doorAnswer (-1: no answer at all).
    Reply post(const char *name, const QByteArray &body = "{}", const char *from = "127.0.0.1") {
        std::string r = route(name);
        uint16_t p = port;
        auto f = std::async(std::launch::async, [=] { return http(p, "POST", r, body, from); });
        while (f.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            answerDoorOpens();
        }
        return f.get();
    }
    void answerDoorOpens() {
        if (doorAnswer < 0)
            return;
        for (const gt::Frame &f : peer.frames())
            if (f.cmd == 2036 && f.p1 == 1 && f.payload.size() == 12 && doorsAnswered.insert(f.payload.mid(8)).second)
                peer.send(gt::frame(3037, (uint8_t)doorAnswer, 0, f.payload.mid(8)));
    }
    // Frames term_main received, after letting queued work run for ms.
    std::vector<gt::Frame> framesAfter(int ms) {
        gt::pump(ms);
        return peer.answers();
    }

    uint16_t port = 0;
    int doorAnswer = 0;
    std::set<QByteArray> doorsAnswered;
};

} // namespace rt
