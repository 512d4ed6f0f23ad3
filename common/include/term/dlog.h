// Program log files: the day file of each daemon under /mnt/data/logData.
#pragma once
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

int SetLogFileStart(const char *folder, const char *prefix, int bufferLimit, int keepCount);
int SetLogOption(int level);
void d_print(int force, const char *format, ...) __attribute__((format(printf, 2, 3)));
int SetLogFileSave(void);
void d_printRow(const char *bytes, int length);
int OpenLogTty1(void);
void CloseLogTty1(void);

#ifdef __cplusplus
}
#endif
