// term_gui: the touch-screen program of the terminal.
#include <signal.h>
#include <stdio.h>
#include <sys/socket.h>
#include <unistd.h>

#include <initializer_list>

#include <QApplication>
#include <QSocketNotifier>

#include "capi.h"
#include "mainwindow.h"

CAPI g_api;

// The handler only writes the signal number into a socket pair; the GUI
// thread prints the message and ends the event loop.
static int signalPipe[2] = {-1, -1};

static void unixSignalHandler(int sig) {
    unsigned char b = (unsigned char)sig;
    ssize_t r = write(signalPipe[1], &b, 1);
    (void)r;
}

int catchUnixSignals(std::initializer_list<int> sigs) {
    sigset_t mask;
    sigemptyset(&mask);
    for (int s : sigs)
        sigaddset(&mask, s);
    struct sigaction sa = {};
    sa.sa_handler = unixSignalHandler;
    sa.sa_mask = mask;
    sa.sa_flags = 0;
    int r = 0;
    for (int s : sigs)
        r = sigaction(s, &sa, nullptr);
    return r;
}

void ignoreUnixSignals(std::initializer_list<int> sigs) {
    for (int s : sigs)
        signal(s, SIG_IGN);
}

int main(int argc, char *argv[]) {
    g_api.setEnv();
    g_api.sleep(1);
    QApplication app(argc, argv);
    int code;
    // Caught before the screens are built: a signal while they are (long on a
    // busy board) waits in the pair and ends the program cleanly once its
    // loop runs, instead of killing it halfway.
    const bool paired = socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0;
    catchUnixSignals({SIGQUIT, SIGINT, SIGTERM, SIGHUP});
    {
        MainWindow w;
        w.show();
        if (paired) {
            QSocketNotifier *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
            QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
                unsigned char b = 0;
                if (read(signalPipe[0], &b, 1) == 1) {
                    printf("\nquit the application by signal(%d).\n", b);
                    fflush(stdout);
                    QCoreApplication::quit();
                }
            });
        }
        code = app.exec();
    }
    return code;
}
