// The launcher in the sandbox with small stand-in programs in place of the four.
#include <gtest/gtest.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "envtask.h"
#include "term/crypto.h"
#include "term/records.h"
#include "testsupport.h"

using namespace std::chrono_literals;

namespace {

// Records each start ("name arg1 [arg2] pid"); term_main tells its parent it
// is ready once $TERM_ROOT/tmp/ready exists; SIGINT ends it unless
// $TERM_ROOT/tmp/stubborn exists (then it lingers half a second).
const char *kFake = R"(#!/bin/sh
n=$(basename "$0")
echo "$n $1 [$2] $$" >> "$TERM_ROOT/tmp/starts.log"
trap 'if [ -z "$t" ]; then t=1; [ -e "$TERM_ROOT/tmp/stubborn" ] && sleep 0.5; echo "$n stopped" >> "$TERM_ROOT/tmp/starts.log"; exit 0; fi' INT
if [ "$n" = term_main ]; then
  while [ ! -e "$TERM_ROOT/tmp/ready" ]; do sleep 0.1; done
  kill -USR1 $PPID
fi
while :; do sleep 0.1; done
)";

struct Launcher : ::testing::Test {
    tt::Board board;
    tt::Process launcher;

    void SetUp() override {
        for (const char *p : {"term_main", "term_gui", "term_io", "term_facecam"}) {
            std::string path = board.path(std::string("/ktr1/") + p);
            unlink(path.c_str());
            ASSERT_TRUE(tt::writeFile(path, kFake));
            chmod(path.c_str(), 0755);
        }
    }
    std::vector<std::string> starts() const {
        std::vector<std::string> lines;
        std::istringstream in(tt::readFile(board.path("/tmp/starts.log")));
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }
    int count(const std::string &prefix) const {
        int n = 0;
        for (auto &l : starts())
            if (l.rfind(prefix, 0) == 0)
                n++;
        return n;
    }
    pid_t lastPid(const std::string &name) const {
        pid_t pid = -1;
        for (auto &l : starts())
            if (l.rfind(name + " ", 0) == 0 && l.find("stopped") == std::string::npos)
                pid = atoi(l.substr(l.rfind(' ') + 1).c_str());
        return pid;
    }
    void ready() { tt::writeFile(board.path("/tmp/ready"), ""); }
    void stop() {
        launcher.signal(SIGINT);
        EXPECT_EQ(launcher.wait(20s), 0) << launcher.output();
    }
};

} // namespace

TEST_F(Launcher, MainFirstAloneThenTheOthersAfterItsSignal) {
    ASSERT_TRUE(launcher.start("term_launcher", {"-d"}));
    ASSERT_TRUE(tt::waitFor([&] { return count("term_main") == 1; }, 10s)) << launcher.output();
    // Not ready yet: nobody else is started.
    std::this_thread::sleep_for(3s);
    EXPECT_EQ(starts().size(), 1u);
    EXPECT_EQ(starts()[0].substr(0, 15), "term_main d [] ");
    ready();
    ASSERT_TRUE(tt::waitFor([&] { return count("term_gui d []") == 1 && count("term_facecam d []") == 1; }, 10s));
    // term_io waits 8 passes.
    EXPECT_EQ(count("term_io"), 0);
    ASSERT_TRUE(tt::waitFor([&] { return count("term_io d []") == 1; }, 15s));
    stop();
    for (const char *p : {"term_main", "term_gui", "term_io", "term_facecam"})
        EXPECT_EQ(count(std::string(p) + " stopped"), 1) << p;
}

TEST_F(Launcher, WithoutTheSignalOnlyMainRunsAndIsRestarted) {
    ASSERT_TRUE(launcher.start("term_launcher", {"-r"}));
    ASSERT_TRUE(tt::waitFor([&] { return count("term_main") == 1; }, 10s));
    pid_t first = lastPid("term_main");
    ASSERT_GT(first, 0);
    kill(first, SIGKILL);
    ASSERT_TRUE(tt::waitFor([&] { return count("term_main  [") == 2; }, 10s));
    EXPECT_EQ(starts()[1].substr(0, 14), "term_main  [] ");  // -r: empty argument
    EXPECT_EQ(count("term_gui"), 0);
    stop();
}

TEST_F(Launcher, KilledChildComesBackAfterItsDelayWithTheSameArguments) {
    ready();
    ASSERT_TRUE(launcher.start("term_launcher", {"-t", "x"}));
    ASSERT_TRUE(tt::waitFor([&] { return count("term_io t []") == 1; }, 20s)) << launcher.output();
    pid_t io = lastPid("term_io");
    auto t0 = std::chrono::steady_clock::now();
    kill(io, SIGKILL);
    ASSERT_TRUE(tt::waitFor([&] { return count("term_io t []") == 2; }, 20s));
    auto waited = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(waited, 6s);
    EXPECT_LE(waited, 12s);
    stop();
}

TEST_F(Launcher, MissingProgramDoesNotBlockTheOthers) {
    unlink(board.path("/ktr1/term_gui").c_str());
    ready();
    ASSERT_TRUE(launcher.start("term_launcher", {"-d"}));
    ASSERT_TRUE(tt::waitFor([&] { return count("term_io") == 1 && count("term_facecam") == 1; }, 20s));
    EXPECT_EQ(count("term_gui"), 0);
    EXPECT_TRUE(launcher.running());
    stop();
}

TEST_F(Launcher, MissingProgramIsLoggedAndStartedOnceInstalled) {
    std::string gui = board.path("/ktr1/term_gui");
    unlink(gui.c_str());
    ready();
    ASSERT_TRUE(launcher.start("term_launcher", {"-d"}));
    ASSERT_TRUE(tt::waitFor([&] { return count("term_io") == 1; }, 20s));
    EXPECT_NE(launcher.output().find("program missing, /ktr1/term_gui"), std::string::npos) << launcher.output();
    EXPECT_EQ(count("term_gui"), 0);
    ASSERT_TRUE(tt::writeFile(gui, kFake));
    chmod(gui.c_str(), 0755);
    ASSERT_TRUE(tt::waitFor([&] { return count("term_gui d []") == 1; }, 15s)) << launcher.output();
    stop();
}

TEST_F(Launcher, LeftoverInstanceIsStoppedBeforeTheStart) {
    tt::writeFile(board.path("/tmp/stubborn"), "");
    tt::Process leftover;
    ASSERT_TRUE(leftover.start(board.path("/ktr1/term_gui")));
    ASSERT_TRUE(tt::waitFor([&] { return count("term_gui") == 1; }, 5s));
    ASSERT_TRUE(launcher.start("term_launcher", {"-d"}));
    EXPECT_EQ(leftover.wait(10s), 0);
    ASSERT_TRUE(tt::waitFor([&] { return count("term_main") == 1; }, 10s));
    std::string out = launcher.output();
    EXPECT_NE(out.find("waiting to kill all processes"), std::string::npos) << out;
    // The leftover was gone before term_main started.
    auto s = starts();
    ASSERT_GE(s.size(), 3u);
    EXPECT_EQ(s[1], "term_gui stopped");
    stop();
}

TEST_F(Launcher, CommandLine) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char *text;
    };
    for (const Case &c : {Case{{"-h"}, 1, "Usage: term_launcher [OPTION]"},
                          Case{{"-t"}, 1, "unknown option: t"},
                          Case{{"-x"}, 1, "unknown option: x"}}) {
        tt::Process p;
        ASSERT_TRUE(p.start("term_launcher", c.args));
        EXPECT_EQ(p.wait(10s), c.status) << c.args[0];
        EXPECT_NE(p.output().find(c.text), std::string::npos) << p.output();
    }
    EXPECT_EQ(count("term_main"), 0);
}

TEST_F(Launcher, WritesDefaultSettingsOnlyWhenNoneExist) {
    std::string dat = board.path("/mnt/data/db_setenv.dat");
    ASSERT_TRUE(launcher.start("term_launcher", {"-r"}));
    ASSERT_TRUE(tt::waitFor([&] { return count("term_main") == 1; }, 10s));
    std::string f = tt::readFile(dat);
    ASSERT_EQ(f.size(), 384u);
    EXPECT_EQ(f.substr(0, 4), "KTR1");
    EXPECT_EQ(f.substr(16, 16), std::string(16, '\0'));
    uint32_t stored;
    memcpy(&stored, f.data() + 12, 4);
    EXPECT_EQ(stored, crc32(f.data() + 32, 352));
    EXPECT_EQ(f[32 + 79], 3);  // live-view time-out choice
    EXPECT_EQ(f[32 + 80], 3);  // sleep time-out choice
    // Device id from the simulated eth0 MAC 02:54:52:31:00:01.
    EXPECT_EQ((uint8_t)f[32 + 196] | (uint8_t)f[32 + 197] << 8, 0x0001);
    stop();

    // An existing file, even a damaged one, is left alone.
    tt::writeFile(dat, "damaged");
    tt::Process again;
    ASSERT_TRUE(again.start("term_launcher", {"-r"}));
    ASSERT_TRUE(tt::waitFor([&] { return count("term_main  [") == 2; }, 10s));
    EXPECT_EQ(tt::readFile(dat), "damaged");
    again.signal(SIGINT);
    EXPECT_EQ(again.wait(20s), 0);
}

TEST_F(Launcher, DefaultsPutTheThumbnailModeIntoTheFaceBlock) {
    for (bool haveFile : {false, true}) {
        SCOPED_TRACE(haveFile ? "settings present" : "no settings");
        int old = shmget(SHM_KEY, 0, 0);
        if (old >= 0)
            shmctl(old, IPC_RMID, nullptr);
        std::string dat = board.path("/mnt/data/db_setenv.dat");
        unlink(dat.c_str());
        if (haveFile)
            tt::writeFile(dat, std::string(384, 'x'));
        int before = count("term_main");
        tt::Process p;
        ASSERT_TRUE(p.start("term_launcher", {"-r"}));
        ASSERT_TRUE(tt::waitFor([&] { return count("term_main") == before + 1; }, 10s));
        int id = shmget(SHM_KEY, 0, 0);
        if (haveFile) {
            // Nothing written, nothing attached.
            EXPECT_LT(id, 0);
        } else {
            ASSERT_GE(id, 0);
            auto *block = static_cast<uint8_t *>(shmat(id, nullptr, SHM_RDONLY));
            ASSERT_NE(block, (void *)-1);
            std::string f = tt::readFile(dat);
            ASSERT_EQ(f.size(), 384u);
            EXPECT_EQ(reinterpret_cast<faceaBlock *>(block + SHM_OFF_FACEA)->thumbMode, (uint8_t)f[32 + 62]);
            EXPECT_EQ(f[32 + 62], 2);
            shmdt(block);
        }
        p.signal(SIGINT);
        EXPECT_EQ(p.wait(20s), 0);
    }
}

TEST_F(Launcher, OnlyTheBackupIsCopiedBack) {
    std::string bak = board.path("/mnt/data/db_setenv.bak");
    std::string content(384, 'b');
    tt::writeFile(bak, content);
    EXPECT_EQ(loadEnvSystemVariable_taskMain(), 0);
    EXPECT_EQ(tt::readFile(board.path("/mnt/data/db_setenv.dat")), content);
    unlink(bak.c_str());
    unlink(board.path("/mnt/data/db_setenv.dat").c_str());
    EXPECT_EQ(loadEnvSystemVariable_taskMain(), -1);
}

namespace {

std::string image(const std::string &name, const std::string &data) {
    auto be = [](std::string &s, size_t at, uint32_t v) {
        s[at] = (char)(v >> 24);
        s[at + 1] = (char)(v >> 16);
        s[at + 2] = (char)(v >> 8);
        s[at + 3] = (char)v;
    };
    std::string h(64, '\0');
    be(h, 0, 0x27051956);
    be(h, 12, (uint32_t)data.size());
    be(h, 24, crc32(data.data(), data.size()));
    memcpy(&h[32], name.data(), name.size());
    be(h, 4, crc32(h.data(), 64));
    return h + data;
}

} // namespace

TEST_F(Launcher, FirmwareImageCheck) {
    std::string good = image("KTR1-kernel", "kernel bytes");
    std::string flipped = good;
    flipped.back() ^= 1;
    std::string header = good;
    header[40] ^= 1;
    std::string shortData = good.substr(0, good.size() - 3);
    struct Case {
        const char *label;
        std::string bytes;
        int result;
        const char *text;
    };
    for (const Case &c : {Case{"good", good, 0, "Verifying Checksum OK."},
                          Case{"model", image("XYZ1-kernel", "kernel bytes"), -1, "Model mismatch."},
                          Case{"data", flipped, -1, "Bad Data Checksum."},
                          Case{"header", header, -1, "Bad Header Checksum."},
                          Case{"magic", std::string(64, 'x'), -1, "mismatch header type."},
                          Case{"short header", "abc", -1, "unknown header."},
                          Case{"short data", shortData, -1, "File size error."}}) {
        tt::writeFile(board.path("/mnt/data/input/image.bin"), c.bytes);
        testing::internal::CaptureStdout();
        int r = DoCheckReadImage("/mnt/data/input/image.bin");
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(r, c.result) << c.label;
        EXPECT_NE(out.find(c.text), std::string::npos) << c.label << ": " << out;
    }
    EXPECT_EQ(DoCheckReadImage("/mnt/data/input/none.bin"), -1);
}

TEST_F(Launcher, PacksEarlierDayLogsAndKeepsFourArchives) {
    std::string logs = board.path("/mnt/data/logData/");
    for (const char *f : {"dbg_20261201.txt", "422_20261201.txt", "tsk_20261130.txt"})
        tt::writeFile(logs + f, "old day\n");
    for (int n = 1; n <= 5; n++) {
        char name[32];
        snprintf(name, sizeof name, "zip_%03d.tar.gz", n);
        tt::writeFile(logs + name, "old archive");
    }
    ASSERT_TRUE(launcher.start("term_launcher", {"-d"}));
    ASSERT_TRUE(tt::waitFor([&] { return count("term_main d []") == 1; }, 10s));
    stop();  // the log is saved on the way out
    EXPECT_FALSE(tt::fileExists(logs + "dbg_20261201.txt"));
    EXPECT_FALSE(tt::fileExists(logs + "tsk_20261130.txt"));
    EXPECT_TRUE(tt::fileExists(logs + "zip_006.tar.gz"));
    int archives = 0;
    for (int n = 1; n <= 6; n++) {
        char name[32];
        snprintf(name, sizeof name, "zip_%03d.tar.gz", n);
        archives += tt::fileExists(logs + name);
    }
    EXPECT_EQ(archives, 4);
    EXPECT_FALSE(tt::fileExists(logs + "zip_001.tar.gz"));
    // Today's file of the launcher stays.
    char today[64];
    time_t now = time(nullptr);
    struct tm tm;
    localtime_r(&now, &tm);
    strftime(today, sizeof today, "tsk_%Y%m%d.txt", &tm);
    EXPECT_TRUE(tt::fileExists(logs + today));
}

// One terminal per board: a second launcher says who holds the board and ends
// with status 1 before it stops or starts anything; the first one's programs
// run on. Why a program ended is in the first one's log with its restart.
TEST_F(Launcher, SecondLauncherOnTheBoardIsRefused) {
    ASSERT_TRUE(launcher.start("term_launcher", {"-d"}));
    ready();
    ASSERT_TRUE(tt::waitFor([&] { return count("term_io") == 1 && count("term_facecam") == 1; }, 20s))
        << launcher.output();
    tt::Process second;
    ASSERT_TRUE(second.start("term_launcher", {"-d"}));
    EXPECT_EQ(second.wait(10s), 1) << second.output();
    EXPECT_NE(second.output().find("is held by pid"), std::string::npos) << second.output();
    EXPECT_NE(second.output().find("(term_launcher)"), std::string::npos) << second.output();
    for (const char *p : {"term_main", "term_gui", "term_io", "term_facecam"})
        EXPECT_EQ(count(p), 1) << p;
    EXPECT_EQ(tt::readFile(board.path("/tmp/starts.log")).find("stopped"), std::string::npos);

    pid_t cam = lastPid("term_facecam");
    ASSERT_GT(cam, 0);
    kill(cam, SIGKILL);
    ASSERT_TRUE(launcher.waitOutput("term_facecam ended by signal 9, restart in", 5s)) << launcher.output();
    stop();
}
