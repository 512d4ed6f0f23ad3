#include "guilog.h"

#include <stdarg.h>
#include <stdio.h>

void gui_log(int line, const char *func, const char *fmt, ...) {
    char msg[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(msg, sizeof msg, fmt, ap);
    va_end(ap);
    printf("[INFO]\t%4d:%s %s\n", line, msg, func);
    fflush(stdout);
}
