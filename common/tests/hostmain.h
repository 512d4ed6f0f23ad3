// main() for in-process tests of the board back ends: the common library
// fixes its board root when it loads, so the test runs itself once more in a
// child with TERM_ROOT set to a fresh simulated board, and removes the board
// when the child has ended.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testsupport.h"

inline int hostmain_run(const std::vector<std::string> &argv) {
    pid_t pid = fork();
    if (pid < 0)
        return 1;
    if (pid == 0) {
        std::vector<char *> a;
        for (auto &s : argv)
            a.push_back(const_cast<char *>(s.c_str()));
        a.push_back(nullptr);
        execv("/proc/self/exe", a.data());
        _exit(127);
    }
    int st = 0;
    if (waitpid(pid, &st, 0) < 0)
        return 1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

int main(int argc, char **argv) {
    const char *root = getenv("TERM_ROOT");
    if (!root || !*root) {
        std::vector<std::string> args(argv, argv + argc);
        tt::Board board;  // sets TERM_ROOT for the child
        return hostmain_run(args);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
