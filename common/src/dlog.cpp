// Placeholder until the program log files land.
#include "term/dlog.h"

extern "C" {
int SetLogFileStart(const char *, const char *, int, int) { return 0; }
int SetLogOption(int level) { return level; }
void d_print(int, const char *, ...) {}
int SetLogFileSave(void) { return 0; }
void d_printRow(const char *, int) {}
int OpenLogTty1(void) { return -1; }
void CloseLogTty1(void) {}
}
