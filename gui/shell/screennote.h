// Result methods of screens that are not built out yet write a debug line
// and keep the last call, so what the dispatcher delivered stays visible.
#pragma once
#include <QString>

#include "guilog.h"
#include "windowform.h"

#define SCREEN_NOTE(call)                                                          \
    do {                                                                           \
        lastCall = (call);                                                         \
        GUI_LOG("%s : %s", qPrintable(getTitle()), qPrintable(lastCall));         \
    } while (0)
