// The REST worker thread and the client of the management server. The
// thread hosts the terminal's REST server (RestServer); the client runs in
// the GUI thread on Qt Network: one request per command code in flight, each
// ended after at most 10 s, the reply handed to the shell.
#pragma once
#include <atomic>

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QNetworkRequest>
#include <QThread>
#include <QVariant>

#include "networkhelper.h"
#include "restparams.h"

class QNetworkAccessManager;
class QNetworkReply;

class RestClass : public QThread {
    Q_OBJECT
  public:
    explicit RestClass(QObject *parent = nullptr);
    ~RestClass() override;

    // 2 when a request with this code is still running (a report without a
    // row at term_main then waits in the code's queue); otherwise 0.
    static int SendCommand(int code, QVariant parameter);
    // 6 while any request runs; otherwise as above, with option recorded.
    static int SendCommand(int code, QVariant parameter, int option);
    static void SendCompleted(ProcIDX result);
    // Queued reports go out, one per free code (the supervision tick).
    static void flushQueued();
    static int queuedCount(int code);
    static bool inFlight(int code) { return running.contains(code); }
    // The last 1024 codes posted, oldest first (for diagnostics and tests).
    static QList<int> sentCodes();
    // The parameter of the last request posted with this code (invalid when none).
    static QVariant lastParameter(int code);
    // The port the REST server is bound to; 0 while it is not serving.
    static uint16_t serverPort() { return boundPort.load(); }

    QString getTargetURL();
    QNetworkRequest makeHeaderForm(const QUrl &url);
    QString getReaderIP();
    QString getMacAddress();
    QString getManagerIP();
    QString getGateway();
    QString getMask();

    // Upper bounds of one exchange.
    static constexpr int requestTimeoutMs = 10000;
    static constexpr qint64 replyMaxBytes = 2 * 1024 * 1024;
    static constexpr int queueMax = 8;

  signals:
    void signalRequestCommand(QVariant request);
    void signalReplyFinishedCommand(int);

  public slots:
    void slotSendCommand(QVariant request);
    void runFR01(QVariant request);
    void runFR03(QVariant request);
    void runFR21(QVariant request);
    void runFR35(QVariant request);
    void runFR36(QVariant request);
    void runFR51(QVariant request);
    void replyFinished_FR01(QNetworkReply *reply);
    void replyFinished_FR03(QNetworkReply *reply);
    void replyFinished_FR21(QNetworkReply *reply);
    void replyFinished_FR35(QNetworkReply *reply);
    void replyFinished_FR36(QNetworkReply *reply);
    void replyFinished_FR51(QNetworkReply *reply);

  protected:
    void run() override;

  private:
    using ReplySlot = void (RestClass::*)(QNetworkReply *);
    static bool admit(int code, const QVariant &parameter, int option);
    static bool queueable(int code, const QVariant &parameter);
    void refreshMenu();
    void post(const QVariant &request, const char *name, const QJsonObject &body, ReplySlot slot,
              const QByteArray &token);
    ProcIDX takeReply(QNetworkReply *reply, QJsonObject *body);
    void finishReply(QNetworkReply *reply, ProcIDX p);
    void commonReply(QNetworkReply *reply);
    void failLater(ProcIDX p, const char *why);

    uint8_t guiMenu[380] = {};
    QString deviceToken;
    QString serverToken;
    NetworkHelper netTool;
    QNetworkAccessManager *net = nullptr;
    const QString urlSuffix = ".do";

    static std::atomic<uint16_t> boundPort;
    static RestClass *instance;
    static QList<int> running;
    static QList<int> sent;
    static QMap<int, QVariant> lastParameters;
    static QMap<int, QList<QVariant>> queued;
};
