// A fake management server for the REST client tests: HTTP on 127.0.0.1 at
// an ephemeral port, one request per connection, scripted replies, and a
// record of each request's path, headers (in order) and body.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace fm {

struct Request {
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    QByteArray body;
    std::string header(const std::string &name) const {
        for (const auto &h : headers)
            if (strcasecmp(h.first.c_str(), name.c_str()) == 0)
                return h.second;
        return std::string();
    }
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

struct Reply {
    int status = 200;
    QByteArray body = "{\"resultCode\": \"1000\", \"resultMessage\": \"ok\"}";
    bool hang = false; // keep the connection open and never answer
    std::string location; // a Location header when not empty
};

inline Reply code(const char *c) { return Reply{200, QByteArray("{\"resultCode\": \"") + c + "\"}", false, ""}; }
inline Reply body(const QByteArray &b, int status = 200) { return Reply{status, b, false, ""}; }
inline Reply hang() { return Reply{200, QByteArray(), true, ""}; }
inline Reply redirect(const std::string &to, int status = 302) {
    return Reply{status, "{\"resultCode\": \"1000\"}", false, to};
}

class Server {
  public:
    Server() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        struct sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(fd, (struct sockaddr *)&a, sizeof a) == 0 && listen(fd, 16) == 0 &&
            getsockname(fd, (struct sockaddr *)&a, &len) == 0)
            port = ntohs(a.sin_port);
        worker = std::thread([this] { loop(); });
    }
    ~Server() {
        stop = true;
        worker.join();
        for (int c : hanging)
            close(c);
        close(fd);
    }
    // Replies in order; after the script, `fallback`.
    void script(std::vector<Reply> r) {
        std::lock_guard<std::mutex> l(m);
        for (Reply &x : r)
            replies.push_back(x);
    }
    // Replies in order for one request name, ahead of the common script.
    void scriptFor(const std::string &name, std::vector<Reply> r) {
        std::lock_guard<std::mutex> l(m);
        for (Reply &x : r)
            byPath["/cloud-service/rest-api/" + name + ".do"].push_back(x);
    }
    void setFallback(Reply r) {
        std::lock_guard<std::mutex> l(m);
        fallback = r;
    }
    std::vector<Request> requests() {
        std::lock_guard<std::mutex> l(m);
        return seen;
    }
    std::vector<Request> requestsTo(const std::string &name) {
        std::vector<Request> out;
        for (const Request &r : requests())
            if (r.path == "/cloud-service/rest-api/" + name + ".do")
                out.push_back(r);
        return out;
    }
    void clear() {
        std::lock_guard<std::mutex> l(m);
        seen.clear();
    }
    uint16_t port = 0;

  private:
    void loop() {
        while (!stop) {
            struct pollfd p = {fd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            int c = accept(fd, nullptr, nullptr);
            if (c >= 0)
                serve(c);
        }
    }
    void serve(int c) {
        std::string in;
        char buf[65536];
        size_t end = std::string::npos, want = 0;
        while (!stop) {
            struct pollfd p = {c, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            in.append(buf, (size_t)n);
            if (end == std::string::npos && (end = in.find("\r\n\r\n")) != std::string::npos) {
                Request r = parseHead(in.substr(0, end));
                want = end + 4 + (size_t)atol(r.header("Content-Length").c_str());
            }
            if (end != std::string::npos && in.size() >= want)
                break;
        }
        if (end == std::string::npos) {
            close(c);
            return;
        }
        Request r = parseHead(in.substr(0, end));
        r.body = QByteArray::fromStdString(in.substr(end + 4));
        Reply reply;
        {
            std::lock_guard<std::mutex> l(m);
            seen.push_back(r);
            std::deque<Reply> &mine = byPath[r.path];
            if (!mine.empty()) {
                reply = mine.front();
                mine.pop_front();
            } else if (!replies.empty()) {
                reply = replies.front();
                replies.pop_front();
            } else {
                reply = fallback;
            }
        }
        if (reply.hang) {
            hanging.push_back(c);
            return;
        }
        std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nContent-Type: application/json\r\n" +
                          "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n" +
                          (reply.location.empty() ? "" : "Location: " + reply.location + "\r\n") + "\r\n" +
                          reply.body.toStdString();
        send(c, out.data(), out.size(), MSG_NOSIGNAL);
        close(c);
    }
    static Request parseHead(const std::string &head) {
        Request r;
        size_t line = head.find("\r\n");
        std::string first = head.substr(0, line);
        size_t sp = first.find(' ');
        r.path = first.substr(sp + 1, first.rfind(' ') - sp - 1);
        while (line != std::string::npos) {
            size_t next = head.find("\r\n", line + 2);
            std::string h = head.substr(line + 2, next == std::string::npos ? std::string::npos : next - line - 2);
            size_t colon = h.find(':');
            if (colon != std::string::npos) {
                size_t v = h.find_first_not_of(' ', colon + 1);
                r.headers.emplace_back(h.substr(0, colon), v == std::string::npos ? std::string() : h.substr(v));
            }
            line = next;
        }
        return r;
    }

    int fd = -1;
    std::atomic<bool> stop{false};
    std::thread worker;
    std::mutex m;
    std::deque<Reply> replies;
    std::map<std::string, std::deque<Reply>> byPath;
    Reply fallback;
    std::vector<Request> seen;
    std::vector<int> hanging;
};

} // namespace fm
