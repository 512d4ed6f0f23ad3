#include "restclass.h"

#include "guilog.h"
#include "mainwindow.h"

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

void RestClass::run() { exec(); }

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
