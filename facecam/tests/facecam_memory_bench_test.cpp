// term_facecam's resident memory with a gallery of ~10,000 persons beside the
// same daemon with an empty gallery (the floor), each read from
// /proc/PID/status (VmRSS) a second after the capture thread opened the
// engine. The gallery is built by facerecog_bench. Off by default:
//   sim/sandbox --net build/tests/facecam_memory_bench_test --gtest_also_run_disabled_tests
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "../faceengine.h"
#include "testsupport.h"

using namespace std::chrono_literals;

namespace {

int engineOpens(const tt::Board &b) {
    std::string log = tt::readFile(b.path("/tmp/face-engine.log"));
    int n = 0;
    for (size_t p = 0; (p = log.find(" open ", p)) != std::string::npos; p++)
        n++;
    return n;
}

// term_facecam started on `b`: its VmRSS (kB) a second after the engine
// opened, or -1.
long daemonRss(const tt::Board &b) {
    setenv("TERM_ROOT", b.root().c_str(), 1); // each board made sets it to its own
    int before = engineOpens(b);
    tt::Process cam;
    if (!cam.start("term_facecam"))
        return -1;
    if (!tt::waitFor([&] { return engineOpens(b) > before; }, 60s))
        return -1;
    std::this_thread::sleep_for(1s); // settled, not a wait for a result
    long kb = tt::rssKb(cam.pid());
    cam.signal(SIGINT);
    cam.wait(20s);
    return kb;
}

TEST(FaceCamMemoryBench, DISABLED_ResidentWithTenThousandPersons) {
    tt::Board full, empty;
    std::string out = full.path(GALLERY_1TON);
    ASSERT_EQ(system(("mkdir -p '" + out.substr(0, out.rfind('/')) + "'").c_str()), 0);
    pid_t pid = fork();
    if (pid == 0) {
        setenv("FACERECOG_GALLERY_OUT", out.c_str(), 1);
        std::string bench = tt::binDir() + "/facerecog_bench";
        std::string pic = tt::sourceDir() + "/tests/data/faces/astronaut.png";
        execl(bench.c_str(), "facerecog_bench", pic.c_str(), "10000", (char *)nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(tt::fileExists(out));
    std::vector<double> withGallery, floor;
    for (int r = 0; r < 3; r++) {
        long a = daemonRss(full), b = daemonRss(empty);
        ASSERT_GT(a, 0);
        ASSERT_GT(b, 0);
        withGallery.push_back(a / 1024.0);
        floor.push_back(b / 1024.0);
    }
    std::sort(withGallery.begin(), withGallery.end());
    std::sort(floor.begin(), floor.end());
    double a = withGallery[1], b = floor[1];
    printf("term_facecam VmRSS a second after the engine opened, median of 3: with 9,989 persons (10,000 built, "
           "11 deleted) %.1f MB (%.1f-%.1f), with an empty gallery (the floor) %.1f MB (%.1f-%.1f); the gallery's "
           "share %.1f MB, ratio %.2f\n",
           a, withGallery.front(), withGallery.back(), b, floor.front(), floor.back(), a - b, a / b);
}

} // namespace
