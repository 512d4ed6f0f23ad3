// Exclusive lock of a board file, held until the process ends.
#include "term/boardlock.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

#include "term/board.h"
#include "term/shm.h"

extern "C" int board_lock(const char *path, char *holder, size_t holderLen) {
    char file[512];
    board_path(file, sizeof file, path);
    // Close-on-exec: a started program must not keep its parent's lock.
    int fd = open(file, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (holder && holderLen)
            snprintf(holder, holderLen, "%s cannot be opened (%s)", file, strerror(errno));
        return -1;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        if (holder && holderLen) {
            ssize_t n = pread(fd, holder, holderLen - 1, 0);
            holder[n > 0 ? n : 0] = '\0';
            holder[strcspn(holder, "\n")] = '\0';
            if (err != EWOULDBLOCK)
                snprintf(holder, holderLen, "%s cannot be locked (%s)", file, strerror(err));
            else if (!holder[0])
                snprintf(holder, holderLen, "another process");
        }
        close(fd);
        return -1;
    }
    char name[256] = "";
    get_process_name_by_pid(0, name);
    const char *base = strrchr(name, '/');
    char text[320];
    int n = snprintf(text, sizeof text, "pid %d (%s)\n", (int)getpid(), base ? base + 1 : name);
    if (ftruncate(fd, 0) != 0 || pwrite(fd, text, (size_t)n, 0) != n)
        printf("[INFO]\t%4d:%s: holder not written %s\n", __LINE__, file, __func__);
    return 0;  // fd stays open: the lock lives as long as the process
}
