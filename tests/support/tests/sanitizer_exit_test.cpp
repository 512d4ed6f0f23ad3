// A test program that fails a sanitizer check ends at once with the report
// and a failure status, also as pid 1 of its sandbox (as ctest runs it) and
// with abort_on_error=1 (as scripts/test.sh sets it).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "testsupport.h"

using namespace std::chrono_literals;

namespace {

// The block's only pointer is gone when this returns.
__attribute__((noinline)) void leak() {
    char *volatile p = static_cast<char *>(malloc(77));
    p[0] = 1;
}

// Run only by the case below, in a sandbox of its own.
TEST(SanitizerExit, DISABLED_LeaksAtExit) { leak(); }

TEST(SanitizerExit, FailedLeakCheckEndsAtOnce) {
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "built without AddressSanitizer: no leak check to fail";
#else
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    setenv("ASAN_OPTIONS", "abort_on_error=1:detect_leaks=1", 1);
    tt::Process child;
    ASSERT_TRUE(child.start(tt::sourceDir() + "/sim/sandbox",
                            {"--net", self, "--gtest_also_run_disabled_tests",
                             "--gtest_filter=SanitizerExit.DISABLED_LeaksAtExit"}));
    const auto t0 = std::chrono::steady_clock::now();
    const int status = child.wait(60s);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_NE(status, 0) << child.output();
    EXPECT_NE(status, -1) << "still running after 60 s\n" << child.output();
    EXPECT_NE(child.output().find("77 byte(s) leaked"), std::string::npos) << child.output();
    EXPECT_EQ(child.output().find("ABORTING"), std::string::npos) << "abort() faulted\n" << child.output();
    RecordProperty("seconds", std::to_string(took));
#endif
}

} // namespace
