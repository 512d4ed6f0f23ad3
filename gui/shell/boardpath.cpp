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
    return rootPrefix() + path;
}
