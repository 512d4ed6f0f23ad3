// The root prefix of every board path in term_gui. On the board TERM_ROOT is
// unset and paths stay as they are; on a host (TERM_ROOT set) every absolute
// board path lives below $TERM_ROOT. No other code of term_gui spells the root.
#pragma once
#include <QString>

// True when TERM_ROOT is set and not empty.
bool boardHostMode();
// The real location of an absolute board path; a relative path, and a path
// that is already below the root, are returned unchanged.
QString boardPath(const QString &path);

#include <QDateTime>
// The terminal's local time: the host clock plus the simulated board's clock
// offset in host mode, the system clock on the board.
QDateTime boardNow();
// The same time in seconds since the epoch, and as broken-down local time
// without a look at the time zone file per call (for paths that ask for it
// on every request).
#include <time.h>
time_t boardTime();
void boardLocalTime(struct tm *out);
