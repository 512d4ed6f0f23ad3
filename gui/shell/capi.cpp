#include "capi.h"

#include <errno.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <QByteArray>

#include "boardpath.h"

CAPI::CAPI() : QObject(nullptr) {}
CAPI::~CAPI() {}

int CAPI::sleep(int ms) {
    if (ms <= 0) {
        usleep(0);
        return 0;
    }
    struct timespec req = {ms / 1000, (long)(ms % 1000) * 1000000L};
    struct timespec rem;
    while (nanosleep(&req, &rem) != 0) {
        if (errno != EINTR)
            return -1;
        req = rem;
    }
    return 0;
}

// On the board every variable is set as listed, overwriting. On a host
// (TERM_ROOT set) a variable already set from outside wins, the device paths
// live below the root, and without a platform choice the program takes a
// window when a display is there and offscreen otherwise.
int CAPI::setEnv() {
    static const struct {
        const char *name;
        const char *value;
        bool boardPath;
    } vars[] = {
        {"QT_QWS_FONTDIR", "/usr/lib/fonts", true},
        {"QT_LIB", "/usr/lib", false},
        {"QT_QPA_PLATFORM", "eglfs", false},
        {"QT_QPA_EGLFS_FB", "/dev/fb0", true},
        {"QT_QPA_EVDEV_TOUCHSCREEN_PARAMETERS", "/dev/input/event0", true},
        {"QT_EGLFS_IMX6_NO_FB_MULTI_BUFFER", "1", false},
        {"QT_QPA_EGLFS_DEPTH", "24", false},
        {"QT_QPA_EGLFS_WIDTH", "480", false},
        {"QT_QPA_EGLFS_HEIGHT", "800", false},
        {"QT_QPA_EGLFS_PHYSICAL_WIDTH", "480", false},
        {"QT_QPA_EGLFS_PHYSICAL_HEIGH", "800", false},
    };
    bool host = boardHostMode();
    for (const auto &v : vars) {
        if (!host) {
            setenv(v.name, v.value, 1);
            continue;
        }
        QByteArray value = v.value;
        if (v.boardPath)
            value = boardPath(v.value).toLocal8Bit();
        if (QByteArray(v.name) == "QT_QPA_PLATFORM") {
            const char *display = getenv("DISPLAY");
            value = (display && *display) ? "xcb" : "offscreen";
        }
        setenv(v.name, value.constData(), 0);
    }
    return 0;
}
