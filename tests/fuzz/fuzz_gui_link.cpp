// term_gui's link reader and receive dispatcher (offscreen): any bytes from
// term_main's side of the link, through the real socket.
#include <stdint.h>
#include <stdlib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include "fuzzboard.h"
#include "mainwindow.h"

// Qt's platform plugins keep a few objects until exit; they are not ours.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libQt5Gui\nleak:libQt5Core\nleak:libQt5Widgets\nleak:libqoffscreen\nleak:libfontconfig\n";
}

static QTcpServer *g_server;
static QTcpSocket *g_peer;
static MainWindow *g_window;

static void pumpUntil(const std::function<bool()> &done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The newest connection of term_gui (it connects again after a drop).
static bool linkUp() {
    while (QTcpSocket *s = g_server->nextPendingConnection()) {
        if (g_peer)
            g_peer->deleteLater();
        g_peer = s;
    }
    return g_peer && g_peer->state() == QAbstractSocket::ConnectedState;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::requireBoard("fuzz_gui_link");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz_gui_link";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
    g_server = new QTcpServer;
    if (!g_server->listen(QHostAddress(QHostAddress::LocalHost), 15150))
        abort();
    g_window = new MainWindow;
    g_window->show();
    pumpUntil(linkUp, 10000);
    if (!linkUp())
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!linkUp())
        pumpUntil(linkUp, 5000);
    if (!linkUp())
        return 0;
    g_peer->write(reinterpret_cast<const char *>(data), (qint64)size);
    g_peer->flush();
    // Until the bytes are out, then a few turns of the loop to handle them.
    pumpUntil([] { return g_peer->bytesToWrite() == 0; }, 1000);
    for (int i = 0; i < 3; i++)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    g_peer->readAll();
    return 0;
}
