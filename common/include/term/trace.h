// Traces of the simulated board: outputs a test must see even when they
// change quickly (a 100 ms door pulse, a sound start) are appended to a file
// under TERM_ROOT, one line each, led by a monotonic time stamp in seconds.
// On the board (no TERM_ROOT) nothing is written.
#pragma once
#include <stdarg.h>

#ifdef __cplusplus
extern "C" {
#endif

void board_vtrace(const char *boardFile, const char *format, va_list ap);
void board_trace(const char *boardFile, const char *format, ...) __attribute__((format(printf, 2, 3)));

#ifdef __cplusplus
}
#endif
