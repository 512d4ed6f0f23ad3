#include "boardpath.h"

#include <stdlib.h>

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

#include <QFile>

QDateTime boardNow() {
    QDateTime now = QDateTime::currentDateTime();
    if (!boardHostMode())
        return now;
    QFile f(boardPath("/etc/clock-offset"));
    if (!f.open(QIODevice::ReadOnly))
        return now;
    bool ok = false;
    qint64 offset = QString::fromLatin1(f.readAll()).trimmed().toLongLong(&ok);
    return ok ? now.addSecs(offset) : now;
}
