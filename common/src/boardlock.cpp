// Exclusive lock of a board file, held until the process ends.
#include "term/boardlock.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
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
    base = base ? base + 1 : name;
    // A second start names the holder to a person on the host, whose pid
    // numbers are not the sandbox's: the sandbox's first process knows its
    // host pid; any other names its sandbox by that one.
    char text[320];
    int n;
    const char *host = getenv("TERM_SANDBOX_HOST_PID");
    if (host && *host && strspn(host, "0123456789") == strlen(host) && getpid() == 1)
        n = snprintf(text, sizeof text, "pid %s (%s)\n", host, base);
    else if (host && *host && strspn(host, "0123456789") == strlen(host))
        n = snprintf(text, sizeof text, "pid %d (%s) in the sandbox of host pid %s\n", (int)getpid(),
                     base, host);
    else
        n = snprintf(text, sizeof text, "pid %d (%s)\n", (int)getpid(), base);
    if (n < 0 || n >= (int)sizeof text)
        n = (int)strlen(text);
    if (ftruncate(fd, 0) != 0 || pwrite(fd, text, (size_t)n, 0) != n)
        printf("[INFO]\t%4d:%s: holder not written %s\n", __LINE__, file, __func__);
    return 0;  // fd stays open: the lock lives as long as the process
}
