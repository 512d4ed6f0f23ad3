// One terminal per board: a program that must not run twice on one board
// takes an exclusive lock on a file of the board and keeps it while it runs.
#pragma once
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// Locks the board file `path` (a board path such as "/tmp/term_main.lock")
// for the life of the process and writes "pid N (name)" into it, N as the
// host counts it ("pid N (name) in the sandbox of host pid M" for a process
// of a sandbox other than its first). 0; -1 when
// another process holds it (its text in holder) or the file cannot be made
// (the reason in holder).
int board_lock(const char *path, char *holder, size_t holderLen);

#ifdef __cplusplus
}
#endif
