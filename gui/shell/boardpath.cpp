#include "boardpath.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <time.h>
#include <unistd.h>

#include <mutex>
#include <string>

#include <QFile>

static QString rootPrefix() {
    const char *r = getenv("TERM_ROOT");
    QString s = r ? QString::fromLocal8Bit(r) : QString();
    while (s.endsWith('/'))
        s.chop(1);
    return s;
}

bool boardHostMode() {
    const char *r = getenv("TERM_ROOT");
    return r && *r;
}

QString boardPath(const QString &path) {
    if (!path.startsWith('/'))
        return path;
    QString root = rootPrefix();
    // A path that is already the real location stays as it is, so a widget
    // that resolves the paths it is given can take either form.
    if (!root.isEmpty() && (path == root || path.startsWith(root + '/')))
        return path;
    return root + path;
}

namespace {

// The simulated board's clock offset, read again only when an inotify watch
// on its folder says the file may have changed: the clock is asked for on
// every REST status and every clock tick. The writer (sim/bin/date) renames
// a new file in, which the watch sees as a move. Without a watch (the folder
// not there yet, no inotify) the file is read on every call.
struct ClockOffset {
    std::mutex m;
    std::string root; // TERM_ROOT the cache belongs to
    int fd = -1;
    bool watching = false;
    bool valid = false;
    qint64 offset = 0;

    void reset(const char *r) {
        if (fd >= 0)
            close(fd);
        fd = -1;
        watching = false;
        valid = false;
        root = r;
    }
    // True when no event came since the last read (the cached value holds).
    bool unchanged() {
        if (!watching) {
            QByteArray dir = QFile::encodeName(boardPath("/etc"));
            if (fd < 0)
                fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            if (fd >= 0 && inotify_add_watch(fd, dir.constData(),
                                             IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE |
                                                 IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF) >= 0)
                watching = true;
            return false;
        }
        bool changed = false;
        alignas(struct inotify_event) char buf[4096];
        for (;;) {
            ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0)
                break;
            changed = true;
            for (ssize_t i = 0; i < n;) {
                const struct inotify_event *e = reinterpret_cast<const struct inotify_event *>(buf + i);
                if (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_Q_OVERFLOW))
                    watching = false; // the folder went: watch again on the next call
                i += (ssize_t)sizeof(struct inotify_event) + e->len;
            }
        }
        if (!watching) {
            close(fd);
            fd = -1;
        }
        return !changed && watching;
    }
    qint64 get(const char *r) {
        std::lock_guard<std::mutex> lock(m);
        if (root != r)
            reset(r);
        if (valid && unchanged())
            return offset;
        if (!valid)
            unchanged(); // sets the watch up before the read, so no change falls between
        offset = 0;
        QFile f(boardPath("/etc/clock-offset"));
        if (f.open(QIODevice::ReadOnly)) {
            bool ok = false;
            qint64 v = QString::fromLatin1(f.readAll()).trimmed().toLongLong(&ok);
            offset = ok ? v : 0;
        }
        valid = watching;
        return offset;
    }
};

ClockOffset &clockOffset() {
    static ClockOffset *c = new ClockOffset; // never destroyed: asked for from any thread until the end
    return *c;
}

qint64 boardOffset() {
    const char *r = getenv("TERM_ROOT");
    if (!r || !*r)
        return 0;
    return clockOffset().get(r);
}

} // namespace

QDateTime boardNow() {
    QDateTime now = QDateTime::currentDateTime();
    qint64 offset = boardOffset();
    return offset ? now.addSecs(offset) : now;
}

time_t boardTime() {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts.tv_sec + (time_t)boardOffset();
}

void boardLocalTime(struct tm *out) {
    time_t t = boardTime();
    // localtime_r reads the time zone once per process; localtime and Qt's
    // local time look at /etc/localtime again on every call.
    localtime_r(&t, out);
}
