#include "term/trace.h"

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "term/board.h"

extern "C" {

void board_vtrace(const char *boardFile, const char *format, va_list ap) {
    if (!board_hostMode())
        return;
    char line[256];
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    int n = snprintf(line, sizeof line, "%ld.%06ld ", (long)ts.tv_sec, ts.tv_nsec / 1000);
    vsnprintf(line + n, sizeof line - (size_t)n - 1, format, ap);
    size_t len = strlen(line);
    line[len++] = '\n';
    int fd = open(board_pathS(boardFile).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    // One write per line: concurrent writers never interleave inside a line.
    ssize_t w = write(fd, line, len);
    (void)w;
    close(fd);
}

void board_trace(const char *boardFile, const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    board_vtrace(boardFile, format, ap);
    va_end(ap);
}

} // extern "C"
