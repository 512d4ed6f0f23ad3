#include "restclass.h"

#include <stdlib.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUuid>

#include "guilog.h"
#include "restserver.h"
#include "shell.h"

std::atomic<uint16_t> RestClass::boundPort{0};

RestClass *RestClass::instance = nullptr;
QList<int> RestClass::running;
QList<int> RestClass::sent;
QMap<int, QVariant> RestClass::lastParameters;
QMap<int, QList<QVariant>> RestClass::queued;

RestClass::RestClass(QObject *parent) : QThread(parent) {
    qRegisterMetaType<ProcIDX>("ProcIDX");
    qRegisterMetaType<FR21_Parameter>("FR21_Parameter");
    qRegisterMetaType<Parameter_UserData>("Parameter_UserData");
    qRegisterMetaType<FR36_Parameter>("FR36_Parameter");
    qRegisterMetaType<FR51_Parameter>("FR51_Parameter");
    instance = this;
    net = new QNetworkAccessManager(this);
    // Callers run in the GUI thread, where this object lives: the request is
    // posted before SendCommand returns.
    connect(this, SIGNAL(signalRequestCommand(QVariant)), this, SLOT(slotSendCommand(QVariant)));
}

RestClass::~RestClass() {
    quit();
    wait();
    if (instance == this)
        instance = nullptr;
    // Replies still open end with the client, reporting nothing.
    for (QNetworkReply *r : net->findChildren<QNetworkReply *>())
        r->disconnect(this);
    delete net;
    running.clear();
}

// The server's address: settings TERM_GUI_REST_ADDR and TERM_GUI_REST_PORT,
// by default any IPv4 address, port 80.
static Pistache::Address restAddress() {
    const char *a = getenv("TERM_GUI_REST_ADDR");
    const char *p = getenv("TERM_GUI_REST_PORT");
    std::string host = a && *a ? a : "0.0.0.0";
    long port = p && *p ? strtol(p, nullptr, 10) : 80;
    if (port < 0 || port > 65535)
        port = 80;
    return Pistache::Address(host, Pistache::Port((uint16_t)port));
}

// A bind failure (the port still held by another program) is logged and
// retried every second; it never ends the program.
void RestClass::run() {
    RestServer *server = nullptr;
    QTimer retry;
    auto attempt = [&] {
        if (!server) {
            try {
                server = new RestServer(restAddress());
            } catch (const std::exception &e) {
                GUI_LOG("rest server address refused: %s", e.what());
                return;
            }
            if (!server->init(1)) {
                delete server;
                server = nullptr;
                return;
            }
        }
        if (server->start()) {
            retry.stop();
            boundPort = server->port();
        } else {
            delete server; // a fresh endpoint for the next attempt
            server = nullptr;
        }
    };
    connect(&retry, &QTimer::timeout, attempt);
    retry.start(1000);
    attempt();
    exec();
    retry.stop();
    boundPort = 0;
    if (server) {
        server->shutdown();
        delete server;
    }
}

// Snapshot bytes the client reads.
namespace {
constexpr int M_TIME_SOURCE = 156;
constexpr int M_SERVER_PORT = 242; // u16
constexpr int M_DEVICE_ID = 244;   // u16
constexpr int M_GATEWAY = 232;
constexpr int M_MASK = 236;
constexpr int M_SERVER_IP = 248;
constexpr int M_SITE = 280;
constexpr int M_SITE_LEN = 16;
constexpr int M_MAC = 296;
constexpr int M_SERIAL = 322;
constexpr int M_SERIAL_LEN = 11;

QString dotted(const uint8_t *b) { return QString("%1.%2.%3.%4").arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]); }

QString fieldText(const uint8_t *b, int len) {
    int n = 0;
    while (n < len && b[n])
        n++;
    return QString::fromLatin1(reinterpret_cast<const char *>(b), n);
}

uint16_t word16(const uint8_t *b) { return (uint16_t)(b[0] | (b[1] << 8)); }

// A "resultCode" as text: a string as it is, a JSON number as that number
// (so 9999 refuses and 1000 confirms), anything else empty.
QString codeText(const QJsonValue &v) {
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number((qint64)v.toDouble());
    return QString();
}
} // namespace

bool RestClass::queueable(int code, const QVariant &parameter) {
    if (code == 9 || code == 13)
        return true;
    return code == 3 && parameter.userType() == qMetaTypeId<FR21_Parameter>() &&
           parameter.value<FR21_Parameter>().rowNumber == -1;
}

bool RestClass::admit(int code, const QVariant &parameter, int option) {
    if (running.contains(code))
        return false;
    running.append(code);
    // A diagnostic trail, bounded: the program runs for months.
    if (sent.size() >= 1024)
        sent.removeFirst();
    sent.append(code);
    lastParameters[code] = parameter;
    ProcIDX p;
    p.code = code;
    p.extra = option;
    p.parameter = parameter;
    if (instance)
        emit instance->signalRequestCommand(QVariant::fromValue(p));
    return true;
}

int RestClass::SendCommand(int code, QVariant parameter) {
    if (admit(code, parameter, 0))
        return 0;
    // Reports that term_main holds no row for are not offered again: they
    // wait here until the code is free.
    if (queueable(code, parameter)) {
        QList<QVariant> &q = queued[code];
        if (q.size() >= queueMax)
            GUI_LOG("rest report %d dropped: %d already waiting", code, (int)q.size());
        else
            q.append(parameter);
    }
    return 2;
}

int RestClass::SendCommand(int code, QVariant parameter, int option) {
    if (!running.isEmpty())
        return 6;
    return admit(code, parameter, option) ? 0 : 2;
}

void RestClass::SendCompleted(ProcIDX result) {
    running.removeOne(result.code);
    bool failed = result.networkError != 0 || result.resultCode != 1000;
    if (queueable(result.code, result.parameter) && failed) {
        // Kept for the next supervision tick, behind the ones waiting.
        QList<QVariant> &q = queued[result.code];
        if (q.size() >= queueMax)
            GUI_LOG("rest report %d dropped after failure: queue full", result.code);
        else
            q.append(result.parameter);
    } else if (!queued.value(result.code).isEmpty()) {
        admit(result.code, queued[result.code].takeFirst(), 0);
    }
    if (Shell *mw = Shell::get())
        mw->completedRestCommand(QVariant::fromValue(result));
}

void RestClass::flushQueued() {
    for (int code : queued.keys()) {
        if (!queued[code].isEmpty() && !running.contains(code))
            admit(code, queued[code].takeFirst(), 0);
    }
}

int RestClass::queuedCount(int code) { return queued.value(code).size(); }
QList<int> RestClass::sentCodes() { return sent; }
QVariant RestClass::lastParameter(int code) { return lastParameters.value(code); }

void RestClass::refreshMenu() {
    if (Shell *mw = Shell::get())
        mw->GetGuiMenu(guiMenu);
}

QString RestClass::getManagerIP() {
    refreshMenu();
    return dotted(guiMenu + M_SERVER_IP);
}
QString RestClass::getGateway() {
    refreshMenu();
    return dotted(guiMenu + M_GATEWAY);
}
QString RestClass::getMask() {
    refreshMenu();
    return dotted(guiMenu + M_MASK);
}

QString RestClass::getTargetURL() {
    refreshMenu();
    return QString("http://%1:%2/").arg(dotted(guiMenu + M_SERVER_IP)).arg(word16(guiMenu + M_SERVER_PORT));
}

QString RestClass::getReaderIP() { return netTool.getIPAddress("eth0") + ":80"; }

QString RestClass::getMacAddress() {
    QString mac;
    for (int i = 0; i < 6; i++)
        mac += QString("%1").arg(guiMenu[M_MAC + i], 2, 16, QChar('0'));
    return mac;
}

QNetworkRequest RestClass::makeHeaderForm(const QUrl &url) {
    refreshMenu();
    QString serial = fieldText(guiMenu + M_SERIAL, M_SERIAL_LEN);
    if (serial.size() != M_SERIAL_LEN)
        serial = "RQ_2400_" + getMacAddress();
    QNetworkRequest r(url);
    r.setRawHeader("Content-Type", "application/json; charset=utf-8");
    r.setRawHeader("Packet-Version", "1.0");
    r.setRawHeader("EncoderKey-Version", "0");
    r.setRawHeader("reader_id", QByteArray::number(word16(guiMenu + M_DEVICE_ID)));
    r.setRawHeader("serial", serial.toLatin1());
    // An empty value is still sent (a null one would drop the header).
    auto value = [](const QString &s) { return s.isEmpty() ? QByteArray("") : s.toLatin1(); };
    r.setRawHeader("cust_id", value(fieldText(guiMenu + M_SITE, M_SITE_LEN)));
    r.setRawHeader("reader_ipport", getReaderIP().toLatin1());
    r.setRawHeader("access_token", value(serverToken));
    return r;
}

// A request that cannot be posted ends as a network error once control is
// back in the event loop, never inside the caller's SendCommand.
void RestClass::failLater(ProcIDX p, const char *why) {
    GUI_LOG("rest request %d not sent: %s", p.code, why);
    p.networkError = QNetworkReply::ProtocolUnknownError;
    p.errorText = why;
    QTimer::singleShot(0, this, [p] {
        if (Shell *mw = Shell::get())
            mw->updateRestConnectStatus(false);
        SendCompleted(p);
    });
}

void RestClass::post(const QVariant &request, const char *name, const QJsonObject &body, ReplySlot slot,
                     const QByteArray &token) {
    refreshMenu();
    const uint8_t *ip = guiMenu + M_SERVER_IP;
    if ((ip[0] | ip[1] | ip[2] | ip[3]) == 0 || word16(guiMenu + M_SERVER_PORT) == 0) {
        failLater(request.value<ProcIDX>(), "no management server address");
        return;
    }
    QUrl url(getTargetURL() + "cloud-service/rest-api/" + name + urlSuffix);
    QNetworkRequest r = makeHeaderForm(url);
    if (!token.isNull())
        r.setRawHeader("access_token", token);
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = net->post(r, QJsonDocument(body).toJson(QJsonDocument::Indented));
    reply->setProperty("sendData", request);
    // A server that never answers, or answers without end, frees the code
    // as a network error.
    QTimer::singleShot(requestTimeoutMs, reply, [reply] {
        reply->setProperty("overrun", QString("no answer in 10 s"));
        reply->abort();
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply] {
        if (reply->bytesAvailable() > replyMaxBytes) {
            reply->setProperty("overrun", QString("reply over 2 MiB"));
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, slot] { (this->*slot)(reply); });
}

ProcIDX RestClass::takeReply(QNetworkReply *reply, QJsonObject *body) {
    ProcIDX p = reply->property("sendData").value<ProcIDX>();
    p.networkError = reply->error();
    p.errorText = reply->errorString();
    QString overrun = reply->property("overrun").toString();
    if (!overrun.isEmpty()) {
        p.networkError = p.networkError ? p.networkError : (int)QNetworkReply::OperationCanceledError;
        p.errorText = overrun;
    }
    // Only a plain 200 is an answer: a redirect (never followed) or any other
    // status confirms nothing, whatever its body says.
    int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!p.networkError && status != 200) {
        p.networkError = QNetworkReply::UnknownContentError;
        p.errorText = QString("HTTP status %1").arg(status);
    }
    if (p.networkError) {
        GUI_LOG("rest request %d failed: %s", p.code, qPrintable(p.errorText));
        if (Shell *mw = Shell::get())
            mw->updateRestConnectStatus(false);
        return p;
    }
    *body = QJsonDocument::fromJson(reply->read(replyMaxBytes + 1)).object();
    p.resultMessage = body->value("resultMessage").toString();
    p.resultCode = codeText(body->value("resultCode")).toInt();
    return p;
}

void RestClass::finishReply(QNetworkReply *reply, ProcIDX p) {
    reply->disconnect(this);
    reply->deleteLater();
    SendCompleted(p);
}

void RestClass::commonReply(QNetworkReply *reply) {
    QJsonObject body;
    ProcIDX p = takeReply(reply, &body);
    finishReply(reply, p);
}

void RestClass::slotSendCommand(QVariant request) {
    refreshMenu();
    ProcIDX p = request.value<ProcIDX>();
    switch (p.code) {
    case 0: runFR01(request); break;
    case 1: runFR03(request); break;
    case 3: runFR21(request); break;
    case 8: runFR35(request); break;
    case 9: runFR36(request); break;
    case 13: runFR51(request); break;
    default: failLater(p, "no request for this code"); break;
    }
}

void RestClass::runFR01(QVariant request) {
    refreshMenu();
    if (Shell *mw = Shell::get())
        mw->updateRestConnectStatus(false);
    if (deviceToken.isEmpty())
        deviceToken = QUuid::createUuid().toString(); // braced, lower case
    post(request, "connect", QJsonObject{{"access_token", deviceToken}}, &RestClass::replyFinished_FR01,
         deviceToken.toLatin1());
}

void RestClass::replyFinished_FR01(QNetworkReply *reply) {
    QJsonObject body;
    ProcIDX p = takeReply(reply, &body);
    if (!p.networkError) {
        Shell *mw = Shell::get();
        QString code = codeText(body.value("resultCode"));
        QString token = body.value("access_token").toString();
        QString systemTime = body.value("system_time").toString();
        serverToken = token;
        bool accepted = code.isEmpty() || code == "1000" || code == "2003";
        if (mw)
            mw->updateRestConnectStatus(accepted);
        refreshMenu();
        if (accepted && mw && guiMenu[M_TIME_SOURCE] == 1 && !systemTime.isEmpty()) {
            QStringList parts = systemTime.split(' ');
            if (parts.size() >= 2) {
                FR01_Parameter t;
                t.accessToken = token;
                t.date = parts[0];
                t.time = parts[1];
                mw->parsingRestCommand(18, QVariant::fromValue(t));
            }
        }
    }
    finishReply(reply, p);
}

void RestClass::runFR03(QVariant request) {
    QJsonObject info{{"checkCamera", "OK"}, {"checkCard", "OK"}, {"coverOpen", "CLOSED"}, {"checkMemory", "GOOD"}};
    post(request, "connection-check", QJsonObject{{"deviceInfo", info}}, &RestClass::replyFinished_FR03, QByteArray());
}

void RestClass::replyFinished_FR03(QNetworkReply *reply) { commonReply(reply); }

static QJsonObject cardInfo(const QString &cardNo, const char *nation) {
    return QJsonObject{{"cardNo", cardNo}, {"cardType", ""}, {"reissueNo", ""}, {"nationCd", nation}};
}

void RestClass::runFR21(QVariant request) {
    FR21_Parameter r = restRecord<FR21_Parameter>(request.value<ProcIDX>().parameter);
    QJsonObject e{
        {"authType", r.field[0]},
        {"inoutMode", r.field[1]},
        {"manageMode", r.field[2]},
        {"eventStatusCd", r.field[3]},
        {"payNum", r.field[12]},
        {"authTime", r.field[4]},
        {"cardInfo", cardInfo(r.field[5], "kr")},
        {"faceInfrared", QJsonObject{{"authScore", r.field[9]}, {"infImg", r.field[10]}}},
        {"faceVisible", QJsonObject{{"visImg", r.field[11]}}},
    };
    post(request, "user-inout-log", QJsonObject{{"inoutInfo", QJsonArray{e}}}, &RestClass::replyFinished_FR21,
         QByteArray());
}

void RestClass::replyFinished_FR21(QNetworkReply *reply) { commonReply(reply); }

void RestClass::runFR35(QVariant request) {
    Parameter_UserData r = restRecord<Parameter_UserData>(request.value<ProcIDX>().parameter);
    QJsonObject card = cardInfo(r.field[1], "");
    card["cardTemplate"] = r.field[2];
    QJsonObject u{
        {"userLevel", r.field[8]},
        {"authType", r.field[7]},
        {"registTime", r.field[0]},
        {"cardInfo", card},
        {"user", QJsonObject{{"name", ""}}},
        {"faceVisible", QJsonArray{QJsonObject{{"visImg", r.field[9]}}}},
        {"templateFile", r.field[10]},
        {"autoEnrollment", r.field[11]},
        {"removeUserData", r.field[12]},
    };
    post(request, "user-enroll", QJsonObject{{"userInfo", u}}, &RestClass::replyFinished_FR35, QByteArray());
}

void RestClass::replyFinished_FR35(QNetworkReply *reply) { commonReply(reply); }

void RestClass::runFR36(QVariant request) {
    FR36_Parameter r = restRecord<FR36_Parameter>(request.value<ProcIDX>().parameter);
    QJsonObject u{{"deleteType", r.field[0]}, {"cardInfo", QJsonObject{{"cardNo", r.field[1]}}}};
    post(request, "user-deleted", QJsonObject{{"userInfo", u}}, &RestClass::replyFinished_FR36, QByteArray());
}

void RestClass::replyFinished_FR36(QNetworkReply *reply) {
    if (reply->error() != QNetworkReply::NoError) {
        GUI_LOG("[restclass:%d] replyFinished_FR36 ERROR!", __LINE__);
        GUI_LOG("[restclass:%d] replyFinished_FR36 %s", __LINE__, qPrintable(reply->errorString()));
    }
    commonReply(reply);
}

void RestClass::runFR51(QVariant request) {
    FR51_Parameter r = restRecord<FR51_Parameter>(request.value<ProcIDX>().parameter);
    QJsonObject e{
        {"faceInfrared", QJsonObject{{"authScore", "100"}, {"infImg", r.field[0]}}},
        {"faceVisible", QJsonObject{{"visImg", r.field[0]}}},
    };
    post(request, "visitor-call", QJsonObject{{"inoutInfo", QJsonArray{e}}}, &RestClass::replyFinished_FR51,
         QByteArray());
}

void RestClass::replyFinished_FR51(QNetworkReply *reply) { commonReply(reply); }
