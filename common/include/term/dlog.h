// Program log files: the day file of each program under a log folder
// ("<folder>/<prefix>_YYYYMMDD.txt"), the buffered line writer, the mirror on
// /dev/tty1, and (when a keep count is given) archives "zip_NNN.tar.gz" of
// the day files of earlier days. Folders are board paths.
#pragma once
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// Starts (or, with a null folder, restarts for a new day) the day file and
// writes the start banner. bufferLimit outside 1..2048 means 2048. 0, or -1
// when the day file cannot be opened (reported; logging carries on).
int SetLogFileStart(const char *folder, const char *prefix, int bufferLimit, int keepCount);
// 0 off, 1 console, 2 console and /dev/tty1. Returns the level.
int SetLogOption(int level);
// Buffers one line "[hh:mm:ss]<message>" (nothing at level 0 unless force).
void d_print(int force, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Writes the buffered lines; archives at the first save after a start. 1 when
// a new day file was started, else 0.
int SetLogFileSave(void);
// Appends the buffered lines and then the bytes to the day file.
void d_printRow(const char *bytes, int length);
int OpenLogTty1(void);
void CloseLogTty1(void);

#ifdef __cplusplus
}
#endif
