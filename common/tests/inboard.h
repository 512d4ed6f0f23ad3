// Runs one test case of this program again in a child process that starts
// with TERM_ROOT already set, so the library sees the simulated board (paths,
// tools, clock) from its first moment, as a daemon on that board would.
#pragma once
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "term/board.h"

namespace inboard {

inline bool child() { return getenv("TERM_INBOARD_CHILD") != nullptr; }

// Runs Suite.Name in a child (the caller has made a tt::Board). Returns true
// when exactly that test ran and passed; its output goes to `out`.
inline bool run(const std::string &test, std::string *out = nullptr,
                std::chrono::seconds timeout = std::chrono::seconds(60)) {
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        setenv("TERM_INBOARD_CHILD", "1", 1);
        std::string filter = "--gtest_filter=" + test;
        execl("/proc/self/exe", "inboard", filter.c_str(), (char *)nullptr);
        _exit(127);
    }
    close(fds[1]);
    std::string text;
    auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        struct pollfd p = {fds[0], POLLIN, 0};
        if (poll(&p, 1, (int)left.count()) <= 0)
            continue;
        char buf[4096];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        text.append(buf, (size_t)n);
    }
    close(fds[0]);
    int st = 0;
    if (waitpid(pid, &st, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        text += "\n(child killed after the time-out)\n";
        waitpid(pid, &st, 0);
    }
    if (out)
        *out = text;
    bool ok = WIFEXITED(st) && WEXITSTATUS(st) == 0 &&
              text.find("[  PASSED  ] 1 test.") != std::string::npos;
    if (getenv("TERM_INBOARD_VERBOSE"))
        fprintf(stderr, "%s", text.c_str());
    if (!ok)
        ADD_FAILURE() << "child " << test << ":\n" << text;
    return ok;
}

} // namespace inboard

// First line of a test body that must run inside a board (started by run()).
#define INBOARD_ONLY()                                             \
    do {                                                           \
        if (!inboard::child())                                     \
            GTEST_SKIP() << "runs in a child on a simulated board"; \
        ASSERT_EQ(board_hostMode(), 1);                            \
    } while (0)
