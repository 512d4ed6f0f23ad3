// The launcher's program table and process handling.
#pragma once
#include <stdint.h>
#include <sys/types.h>

#define TASK_ROWS 5

struct TaskRow {
    char path[100];
    char name[64];
    char logArg[20];
    char spareArg[20];
    int16_t restartDelay;
    volatile int16_t countdown;
    int16_t status;    // 0 runnable, -1 empty row, -2 program file missing
    volatile int32_t pid;
    int32_t id;
    // Reaped since the last pass: that pass waited for nothing since the end
    // and does not count down.
    bool justEnded;
};

extern TaskRow ary_task[TASK_ROWS];

// Fills the table from the program list; logArg is "d", "t" or "".
void taskInit(const char *logArg);
// One pass of the run list; runAll 0 starts only row 0.
void taskRunPass(int runAll);
// Reaps every ended child and schedules its restart (called from the loop).
void taskReapChildren(void);
// Starts one row; 0 or -1.
int execProgram(int ndx);
// Sends SIGINT to every running instance of the four programs and waits
// until none is left.
void killAllPrograms(void);
// Pids of running processes whose name is `name` (at most max); count, -1
// when /proc cannot be read.
int findProcesses(const char *name, pid_t *pids, int max);
// 1 when all four programs run with the table's pids.
int is_process_id_valid_all(void);
