#include "term/sysutil.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "inboard.h"
#include "term/board.h"
#include "testsupport.h"

namespace {

#define ON_BOARD(Name)                          \
    TEST(SysOnBoard, Name) {                    \
        tt::Board b;                            \
        inboard::run("InBoardSys." #Name);      \
    }                                           \
    TEST(InBoardSys, Name)

TEST(SysBits, SetAndClear) {
    unsigned int w = 0x04;
    EXPECT_EQ(set_bit(0x10, &w), 0x14u);
    EXPECT_EQ(w, 0x14u);
    EXPECT_EQ(clear_bit(0x04, &w), 0x10u);
    EXPECT_EQ(w, 0x10u);
    EXPECT_EQ(set_bit(4, &w), 0x14u);
}

TEST(SysCards, DataSizes) {
    const int card[] = {0, 48, 12, 42, 63, 0};
    const int button[] = {0, 50, 14, 44, 65, 0};
    for (int k = 0; k <= 5; ++k) {
        EXPECT_EQ(get_Card_DataSize(k), card[k]) << k;
        EXPECT_EQ(get_Button_Card_DataSize(k), button[k]) << k;
    }
    EXPECT_EQ(get_arm_siren(), 205);
}

ON_BOARD(Folders) {
    INBOARD_ONLY();
    const std::string real = board_pathS("/mnt/data/newLog");
    EXPECT_EQ(FindDirectoryZ("/mnt/data/newLog", 0), -1);
    EXPECT_FALSE(tt::fileExists(real));
    EXPECT_EQ(FindDirectoryZ("/mnt/data/newLog", 1), 0);
    struct stat st;
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(FindDirectoryZ("/mnt/data/newLog", 0), 0);
    // A parent that does not exist: not created, and said so.
    EXPECT_EQ(FindDirectoryZ("/mnt/data/none/deeper", 1), -1);
}

ON_BOARD(FilesCopySizeRename) {
    INBOARD_ONLY();
    EXPECT_EQ(copyFileZ("/mnt/data/missing.bin", "/mnt/data/copy.bin"), -1);
    EXPECT_FALSE(tt::fileExists(board_pathS("/mnt/data/copy.bin")));
    EXPECT_EQ(GetFileSizeZ("/mnt/data/missing.bin"), -1);
    EXPECT_EQ(get_file_size("/mnt/data/missing.bin"), 0);

    std::string data;
    for (int i = 0; i < 10000; ++i)
        data.push_back((char)(i * 7));
    ASSERT_EQ(makefile_create("/mnt/data/src.bin", data.data(), (int)data.size()), 0);
    EXPECT_EQ(GetFileSizeZ("/mnt/data/src.bin"), 10000);
    EXPECT_EQ(copyFileZ("/mnt/data/src.bin", "/mnt/data/copy.bin"), 0);
    EXPECT_EQ(tt::readFile(board_pathS("/mnt/data/copy.bin")), data);
    // Into a folder that does not exist: a failure, not a success.
    EXPECT_EQ(copyFileZ("/mnt/data/src.bin", "/mnt/data/none/copy.bin"), -1);

    EXPECT_EQ(renameZ("/mnt/data/copy.bin", "/mnt/data/moved.bin"), 0);
    EXPECT_FALSE(tt::fileExists(board_pathS("/mnt/data/copy.bin")));
    EXPECT_EQ(get_file_size("/mnt/data/moved.bin"), 10000);
}

TEST(SysFiles, DescriptorCopyTakesTheRestAndSaysWhenItCannotWrite) {
    // More than one buffer, from where the reader stands.
    std::string data;
    for (int i = 0; i < 200000; ++i)
        data.push_back((char)(i * 13 + i / 251));
    FILE *in = tmpfile(), *out = tmpfile();
    ASSERT_TRUE(in && out);
    ASSERT_EQ(fwrite(data.data(), 1, data.size(), in), data.size());
    fflush(in);
    ASSERT_EQ(lseek(fileno(in), 1000, SEEK_SET), 1000);
    EXPECT_EQ(copyFdZ(fileno(in), fileno(out)), 0);
    std::string copied(data.size() - 1000, '\0');
    ASSERT_EQ(pread(fileno(out), &copied[0], copied.size() + 1, 0), (ssize_t)copied.size());
    EXPECT_TRUE(copied == data.substr(1000));

    // A descriptor that cannot be written to is a failure, not a short success.
    ASSERT_EQ(lseek(fileno(in), 0, SEEK_SET), 0);
    int readOnly = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(readOnly, 0);
    EXPECT_EQ(copyFdZ(fileno(in), readOnly), -1);
    close(readOnly);
    fclose(in);
    fclose(out);
}

ON_BOARD(ProcessChecks) {
    INBOARD_ONLY();
    EXPECT_EQ(is_process_running("term_io"), 0);
    EXPECT_FALSE(tt::fileExists(board_pathS("/tmp/term_io.log")));
    EXPECT_EQ(get_process_id("term_io"), 0);
    EXPECT_EQ(is_process_running(""), 0);
    EXPECT_EQ(is_process_running("../etc/x"), 0);

    // A program of our own under a name nobody else has.
    const std::string exe = board_pathS("/tmp/sleeper_q7");
    ASSERT_TRUE(tt::writeFile(exe, tt::readFile("/bin/sleep")));
    chmod(exe.c_str(), 0755);
    pid_t pid = fork();
    if (pid == 0) {
        execl(exe.c_str(), "sleeper_q7", "30", (char *)nullptr);
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(tt::waitFor([] { return is_process_running("sleeper_q7") == 1; },
                            std::chrono::seconds(5)));
    EXPECT_EQ(get_process_id("sleeper_q7"), pid);
    EXPECT_FALSE(tt::fileExists(board_pathS("/tmp/sleeper_q7.log")));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_EQ(is_process_running("sleeper_q7"), 0);

    ASSERT_TRUE(tt::writeFile(board_pathS("/tmp/term_gui.log"), "3\n"));
    EXPECT_EQ(is_process_state("term_gui"), 3);
    EXPECT_FALSE(tt::fileExists(board_pathS("/tmp/term_gui.log")));
    EXPECT_EQ(is_process_state("term_gui"), 0);
}

ON_BOARD(ProcessorFrequency) {
    INBOARD_ONLY();
    const std::string d = board_pathS("/sys/devices/system/cpu/cpu0/cpufreq/");
    EXPECT_EQ(cpuferqPowersave(), 0);
    EXPECT_EQ(tt::readFile(d + "scaling_governor"), "powersave");
    EXPECT_EQ(cpuSetspeed792000(), 0);
    EXPECT_EQ(tt::readFile(d + "scaling_governor"), "userspace");
    EXPECT_EQ(tt::readFile(d + "scaling_setspeed"), "792000");
}

ON_BOARD(TransfersKeepThePasswordOffTheCommandLine) {
    INBOARD_ONLY();
    EXPECT_EQ(lftp_put("me", "s3cret-pw", "10.0.0.9", 22, "/mnt/data/a.txt", "up"), 0);
    const std::string log = tt::readFile(board_pathS("/tmp/board-tools.log"));
    EXPECT_NE(log.find("lftp -f "), std::string::npos) << log;
    EXPECT_EQ(log.find("s3cret-pw"), std::string::npos) << log;
    // The script file is gone; no file of the board's /tmp holds the password.
    if (DIR *dir = opendir(board_pathS("/tmp").c_str())) {
        while (dirent *e = readdir(dir)) {
            std::string n = e->d_name;
            if (n == "." || n == "..")
                continue;
            EXPECT_EQ(tt::readFile(board_pathS("/tmp/" + n)).find("s3cret-pw"), std::string::npos)
                << n;
        }
        closedir(dir);
    }
    // Names that would break out of the tool's quoting never reach it.
    const size_t before = tt::readFile(board_pathS("/tmp/board-tools.log")).size();
    EXPECT_EQ(lftp_put("me", "pw", "10.0.0.9", 22, "a\"; !rm -rf /", nullptr), 0);
    EXPECT_EQ(lftp_get("me", "pw", "host; x", 22, "a.txt", nullptr, nullptr), 0);
    EXPECT_EQ(lftp_put("me", "pw", "10.0.0.9", 22, nullptr, nullptr), 0);
    // Folders too, whichever command they go into.
    for (const char *folder : {"up\"\n!touch /tmp/owned", "up\\x", "a'b"}) {
        EXPECT_EQ(lftp_cd("me", "pw", "10.0.0.9", 22, folder), 0) << folder;
        EXPECT_EQ(lftp_put("me", "pw", "10.0.0.9", 22, "/mnt/data/a.txt", folder), 0) << folder;
        EXPECT_EQ(lftp_mget("me", "pw", "10.0.0.9", 22, "*.txt", folder), 0) << folder;
    }
    EXPECT_EQ(tt::readFile(board_pathS("/tmp/board-tools.log")).size(), before);
}

ON_BOARD(TransferResults) {
    INBOARD_ONLY();
    const struct {
        const char *log;
        const char *text;
        int want;
    } cases[] = {
        {"/tmp/transfer.log", "cd ok, cwd=/up\n1234 bytes transferred\n", 1},
        {"/tmp/transfer.log", "cd ok, cwd=/up\n0 bytes transferred\n", 0},
        {"/tmp/transfer.log", "cd: Login failed\n1234 bytes\n", 0},
        {"/tmp/lftp_cd.log", "cd ok, cwd=/up\n", 1},
        {"/tmp/lftp_cd.log", "cd: Access failed\n", 0},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(tt::writeFile(board_pathS(c.log), c.text));
        EXPECT_EQ(lftp_is_result(c.log), c.want) << c.text;
    }
    unlink(board_pathS("/tmp/transfer.log").c_str());
    EXPECT_EQ(lftp_is_result("/tmp/transfer.log"), 0);
}

ON_BOARD(MemoryAndDisk) {
    INBOARD_ONLY();
    long v[7];
    EXPECT_GT(getMemInfo(v), 0);
    EXPECT_EQ(getPIDMemInfo(getpid(), v), v[0]);
    EXPECT_EQ(getPIDMemInfo(999999, v), -1);
    long total = -5;
    long freeKb = getFreeDiskSpace("/mnt/data", &total);
    EXPECT_GE(freeKb, 0);
    EXPECT_GE(total, freeKb);
    EXPECT_EQ(getFreeDiskSpace("/mnt/none", &total), -1);
    EXPECT_EQ(total, 0);
}

} // namespace
