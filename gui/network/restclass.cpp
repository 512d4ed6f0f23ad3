#include "restclass.h"

#include <stdlib.h>

#include <QTimer>

#include "guilog.h"
#include "mainwindow.h"
#include "restserver.h"

std::atomic<uint16_t> RestClass::boundPort{0};

RestClass *RestClass::instance = nullptr;
QList<int> RestClass::running;
QList<int> RestClass::sent;
QMap<int, QVariant> RestClass::lastParameters;

RestClass::RestClass(QObject *parent) : QThread(parent) {
    qRegisterMetaType<ProcIDX>("ProcIDX");
    instance = this;
    connect(this, SIGNAL(signalRequestCommand(QVariant)), this, SLOT(slotSendCommand(QVariant)),
            Qt::QueuedConnection);
}

RestClass::~RestClass() {
    quit();
    wait();
    if (instance == this)
        instance = nullptr;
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

int RestClass::SendCommand(int code, QVariant parameter) {
    if (running.contains(code))
        return 2;
    running.append(code);
    sent.append(code);
    lastParameters[code] = parameter;
    ProcIDX p;
    p.code = code;
    p.parameter = parameter;
    if (instance)
        emit instance->signalRequestCommand(QVariant::fromValue(p));
    return 0;
}

void RestClass::SendCompleted(ProcIDX result) {
    running.removeAll(result.code);
    if (MainWindow *mw = MainWindow::getMainWindow())
        mw->completedRestCommand(QVariant::fromValue(result));
}

QList<int> RestClass::sentCodes() { return sent; }
QVariant RestClass::lastParameter(int code) { return lastParameters.value(code); }

// No HTTP client yet: the request ends at once as a network failure.
void RestClass::slotSendCommand(QVariant request) {
    ProcIDX p = request.value<ProcIDX>();
    GUI_LOG("rest request %d not sent (no management-server client)", p.code);
    p.networkError = 1;
    p.errorText = "no client";
    SendCompleted(p);
}
