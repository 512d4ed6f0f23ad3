// The board seen from the code: the root prefix of every board path, the one
// runner of shell commands, and the terminal's local clock.
//
// With TERM_ROOT unset or empty every path is the board's own. With TERM_ROOT
// set (host mode) every absolute board path lives below it, $TERM_ROOT/bin is
// put first on PATH so board tools resolve to the simulator's stand-ins, and
// the clock is the host clock plus the offset in $TERM_ROOT/etc/clock-offset.
#pragma once
#include <stddef.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

// 1 when TERM_ROOT is set and not empty.
int board_hostMode(void);
// The root prefix: "" on the board, TERM_ROOT in host mode (no trailing '/').
const char *board_root(void);
// Writes the real location of the absolute board path `path` into out.
// Returns out; an empty string when it does not fit.
char *board_path(char *out, size_t size, const char *path);

// Runs argv[0] (looked up on PATH) with the given argument vector and waits.
// Returns the exit status, 128 + signal when killed, -1 when it cannot start.
int board_run(const char *const argv[]);
// As board_run, with the command's standard output (up to size - 1 bytes,
// NUL-terminated) in out.
int board_runOut(const char *const argv[], char *out, size_t size);
// Starts argv without waiting for it (the board's "cmd &"); the command is
// not a child of the caller afterwards. 0 or -1.
int board_runBackground(const char *const argv[]);
// Runs a fixed command line through /bin/sh -c. Only for lines that are
// constants of the program: text from a person, a file or a peer never goes
// into `line` (use board_run with an argument vector instead).
int board_shell(const char *line);

// The terminal's current time as seconds since the epoch.
time_t board_time(void);
// Sets the terminal's clock. On the board this sets the system clock; in host
// mode it only stores the offset from the host clock. 0 or -1.
int board_setTime(time_t t);

#ifdef __cplusplus
}

#include <string>
// C++ convenience for code that builds paths from parts.
inline std::string board_pathS(const std::string &path) {
    std::string s = board_root();
    return s + path;
}
#endif
