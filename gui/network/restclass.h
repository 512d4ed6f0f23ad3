// The REST worker thread and the static entry of the management-server
// client. The thread hosts the terminal's REST server (RestServer). The
// client's HTTP side is not built yet: a request is accepted into the running
// list and completed at once with a network error.
#pragma once
#include <atomic>

#include <QList>
#include <QMap>
#include <QThread>
#include <QVariant>

#include "restparams.h"

class RestClass : public QThread {
    Q_OBJECT
  public:
    explicit RestClass(QObject *parent = nullptr);
    ~RestClass() override;

    // 2 when a request with this code is still running; otherwise 0.
    static int SendCommand(int code, QVariant parameter);
    static void SendCompleted(ProcIDX result);
    // Codes sent since start, oldest first (for diagnostics and tests).
    static QList<int> sentCodes();
    // The parameter of the last request accepted with this code (invalid when none).
    static QVariant lastParameter(int code);
    // The port the REST server is bound to; 0 while it is not serving.
    static uint16_t serverPort() { return boundPort.load(); }

  signals:
    void signalRequestCommand(QVariant request);

  public slots:
    void slotSendCommand(QVariant request);

  protected:
    void run() override;

  private:
    static std::atomic<uint16_t> boundPort;
    static RestClass *instance;
    static QList<int> running;
    static QList<int> sent;
    static QMap<int, QVariant> lastParameters;
};
