// The terminal's REST API: thirteen POST routes under /cloud-service/rest-api/
// on one Pistache worker. Requests that change the terminal are handed to
// Shell::parsingRestCommand as records; users to add or delete become
// drop folders under /mnt/data/Images/. Every answer is sent at once.
#pragma once
#include <stdint.h>
#include <sys/types.h>

#include <atomic>
#include <memory>

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <pistache/endpoint.h>
#include <pistache/router.h>

#include "networkhelper.h"

struct sqlite3;

class RestServer {
  public:
    static const int kMenuSize = 380;
    static const size_t kMaxRequest = 2097152; // bounds the base64 photo and template
    // Callers other than the configured manager: per address, in all (the
    // manager's connections counted), and one request (headers and a body of
    // at most 4 KiB).
    static const size_t kForeignPerAddress = 8;
    static const size_t kConnectionsMax = 128;
    static const size_t kForeignBodyMax = 4096;
    static const size_t kForeignRequestMax = kForeignBodyMax + 4096;
    // The manager's own connections (the oldest idle one gives way to a new
    // one), the bytes of unfinished bodies of all callers together (a body
    // beyond it is answered 503 before it is read), and a request's line and
    // header block.
    static constexpr size_t kManagerConnectionsMax = 32;
    static constexpr size_t kBodiesMax = 16u << 20;
    static constexpr size_t kRequestLineMax = 8192;
    static constexpr size_t kHeadMax = 65536;
    static const int kHeaderTimeoutMs = 10000; // headers, and the body
    static const int kKeepAliveMs = 30000;
    struct Guard;

    explicit RestServer(Pistache::Address address);
    ~RestServer();

    // One worker whatever the count; the routes. False when the library
    // refused the options.
    bool init(unsigned workers);
    // Binds and serves on the library's threads; false when the address
    // cannot be bound (the caller retries).
    bool start();
    void shutdown();
    // The bound port (0 before start).
    uint16_t port() const { return boundPort.load(); }

    static QJsonObject getErrCodeJSon(int code);
    // The pause of time-set after its hand-over (100 ms); the fuzz target
    // sets 0.
    static std::atomic<int> timeSetPauseMs;
    static QString convertSensitivity(QString s);

    // Address texts from the settings snapshot (or the live interface in
    // DHCP mode); each refreshes the snapshot first.
    QString getReaderIP();
    QString getManagerIP();
    QString getGateway();
    QString getMask();
    QString getMacAddress();

    // The answer code of a user id: 0 when it may name a user and a folder
    // (6-11 printable ASCII characters, no "_" or ",", the common library's
    // id check), 9999 for a control character, else 3001.
    static int checkId(const QString &id);

    int sqlOpen_ex();
    QStringList sqlGetUserId();

  private:
    using Req = Pistache::Rest::Request;
    using Resp = Pistache::Http::ResponseWriter;

    struct Route {
        const char *name;
        void (RestServer::*handler)(const Pistache::Rest::Request &, Pistache::Http::ResponseWriter);
    };
    static const Route kRouteTable[13];

    void setupRoutes();
    void doUserDataSend(const Req &req, Resp resp);
    void doUserDataInfo(const Req &req, Resp resp);
    void doUserDataDelete(const Req &req, Resp resp);
    void doUpdateFW(const Req &req, Resp resp);
    void doSetTime(const Req &req, Resp resp);
    void doSetDevice(const Req &req, Resp resp);
    void doSetSystem(const Req &req, Resp resp);
    void doDoorOpen(const Req &req, Resp resp);
    void doUserGroupInfo(const Req &req, Resp resp);
    void doDeviceStatus(const Req &req, Resp resp);
    void doRunEnrollMode(const Req &req, Resp resp);
    void doRunRecognizeMode(const Req &req, Resp resp);
    void doUserListInfo(const Req &req, Resp resp);
    void notFound(const Req &req, Resp resp);

    // The window's snapshot, waiting up to waitMs for the first one.
    void refreshMenu(int waitMs = 0);
    // Manager control on and the request from the configured management
    // server; a refused caller is logged.
    bool callerAllowed(const Req &req, const char *route, bool needControl = true);
    void answer(Resp &resp, const QJsonObject &body);
    void answerText(Resp &resp, const std::string &json);
    // 2000 says manager control is off, which is not known before the first
    // snapshot: then the refusal is 9999.
    void answerCode(Resp &resp, int code) { answer(resp, getErrCodeJSon(code == 2000 && !menuHeld ? 9999 : code)); }
    int writeDropFolder(const QString &kind, const QString &id, const QByteArray &photo,
                        const QByteArray &templ, const QByteArray &info);
    uint32_t menuU32(int off) const;
    QString dottedBytes(int off) const;
    QJsonObject groupCounts() const;

    std::shared_ptr<Pistache::Http::Endpoint> endpoint;
    Pistache::Rest::Router router;
    sqlite3 *userDb = nullptr;
    dev_t userDbDev = 0; // the file the handle was opened on
    ino_t userDbIno = 0;
    uint8_t menu[kMenuSize];
    bool menuHeld = false; // menu is a snapshot from term_main
    static const int kSnapshotWaitMs = 3000;
    NetworkHelper netTool;
    Pistache::Address address;
    std::atomic<uint16_t> boundPort{0};
    std::shared_ptr<Guard> guard;
};
