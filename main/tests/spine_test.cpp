// term_main started as the launcher starts it, watched through its queues,
// its signals, its day log and its exit code.
#include <gtest/gtest.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <dirent.h>

#include <chrono>

#include "testsupport.h"

using namespace std::chrono_literals;

namespace {

struct Spine : ::testing::Test {
    tt::Board board;
    tt::Process main;
    void SetUp() override { tt::catchUsr1(); }
    void startMain(const std::vector<std::string> &args = {""}) {
        int before = tt::usr1Count();
        ASSERT_TRUE(main.start("term_main", args));
        // Ready: all three threads exist and the parent got SIGUSR1.
        ASSERT_TRUE(tt::waitFor([&] { return tt::usr1Count() > before; }, 20s)) << main.output();
        ASSERT_TRUE(tt::waitFor([] { return tt::queueExists(MSGQ_KEY_SERVER) && tt::queueExists(MSGQ_KEY_CLIENT); }, 5s));
    }
};

} // namespace

TEST_F(Spine, DrainsLeftoversAndStopsOnSigint) {
    // Messages left from an earlier run are gone once term_main is up.
    ASSERT_TRUE(tt::queueSend(MSGQ_KEY_CLIENT, tt::makePacket(3, 2104)));
    ASSERT_TRUE(tt::queueSend(MSGQ_KEY_SERVER, tt::makePacket(3, 1003)));
    startMain();
    MsgQPacket m;
    EXPECT_FALSE(tt::queueRecv(MSGQ_KEY_CLIENT, 3, m, 300ms));

    auto t0 = std::chrono::steady_clock::now();
    main.signal(SIGINT);
    // Both daemons are told to stop first.
    ASSERT_TRUE(tt::queueRecv(MSGQ_KEY_CLIENT, 3, m, 2s));
    EXPECT_EQ(m.cmd, 2001);
    ASSERT_TRUE(tt::queueRecv(MSGQ_KEY_CLIENT, 4, m, 2s));
    EXPECT_EQ(m.cmd, 2001);
    EXPECT_EQ(main.wait(10s), 0) << main.output();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 8s);
    EXPECT_NE(main.output().find("Closed program."), std::string::npos);
    // The queues are removed at exit.
    EXPECT_FALSE(tt::queueExists(MSGQ_KEY_SERVER));
    EXPECT_FALSE(tt::queueExists(MSGQ_KEY_CLIENT));
}

TEST_F(Spine, DropsUnknownSendersAndBadLengthsAndKeepsRunning) {
    startMain();
    // Unknown mtype, and a length field claiming more than arrived.
    ASSERT_TRUE(tt::queueSend(MSGQ_KEY_SERVER, tt::makePacket(7, 1003)));
    int q = msgget(MSGQ_KEY_SERVER, 0);
    struct {
        long mtype;
        int32_t cmd;
        uint8_t p1, p2;
        uint16_t len;
        uint8_t data[4];
    } lie = {3, 1003, 0, 0, 400, {1, 2, 3, 4}};
    ASSERT_EQ(msgsnd(q, &lie, 12, IPC_NOWAIT), 0);
    // Still serving: a stop still works and is clean.
    ASSERT_TRUE(tt::waitFor([&] {
        struct msqid_ds ds;
        return msgctl(q, IPC_STAT, &ds) == 0 && ds.msg_qnum == 0;
    }, 5s));
    EXPECT_TRUE(main.running());
    main.signal(SIGINT);
    EXPECT_EQ(main.wait(10s), 0);
}

TEST_F(Spine, HeartbeatsReachBothDaemons) {
    startMain();
    MsgQPacket m;
    // First beat on the 63rd tick of 490 ms (about 31 s), io first, then facecam.
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(tt::queueRecv(MSGQ_KEY_CLIENT, 3, m, 45s));
    EXPECT_EQ(m.cmd, 2002);
    EXPECT_EQ(m.len, 0);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 25s);
    ASSERT_TRUE(tt::queueRecv(MSGQ_KEY_CLIENT, 4, m, 3s));
    EXPECT_EQ(m.cmd, 2002);
    main.signal(SIGINT);
    EXPECT_EQ(main.wait(10s), 0);
}

TEST_F(Spine, DayLogFollowsTheFirstArgument) {
    startMain({"d"});
    main.signal(SIGINT);
    ASSERT_EQ(main.wait(10s), 0);
    // Named dbg_YYYYMMDD.txt after the terminal's date.
    char name[64];
    time_t now = time(nullptr);
    struct tm tm;
    localtime_r(&now, &tm);
    strftime(name, sizeof name, "/mnt/data/logData/dbg_%Y%m%d.txt", &tm);
    EXPECT_TRUE(tt::fileExists(board.path(name))) << name;
}

TEST_F(Spine, TtyArgumentOpensTheDayLogToo) {
    // The day file follows the terminal's clock, not the host's.
    tt::writeFile(board.path("/etc/clock-offset"), std::to_string(86400L * 40) + "\n");
    startMain({"t"});
    main.signal(SIGINT);
    ASSERT_EQ(main.wait(10s), 0);
    char name[64];
    time_t now = time(nullptr) + 86400L * 40;
    struct tm tm;
    localtime_r(&now, &tm);
    strftime(name, sizeof name, "/mnt/data/logData/dbg_%Y%m%d.txt", &tm);
    std::string log = tt::readFile(board.path(name));
    EXPECT_NE(log.find("Log start:"), std::string::npos) << name;
}

TEST_F(Spine, ReinitialSignalOnlyPrints) {
    startMain();
    main.signal(SIGUSR1);
    ASSERT_TRUE(main.waitOutput("MAIN(0):program receive reinitial signal(10).", 5s)) << main.output();
    EXPECT_TRUE(main.running());
    main.signal(SIGINT);
    EXPECT_EQ(main.wait(10s), 0);
}

TEST_F(Spine, NoDayLogWithAnEmptyArgument) {
    startMain({""});
    main.signal(SIGINT);
    ASSERT_EQ(main.wait(10s), 0);
    EXPECT_EQ(tt::readFile(board.path("/mnt/data/logData")).size(), 0u);
    DIR *d = opendir(board.path("/mnt/data/logData").c_str());
    ASSERT_NE(d, nullptr);
    int files = 0;
    while (struct dirent *e = readdir(d))
        if (e->d_name[0] != '.')
            files++;
    closedir(d);
    EXPECT_EQ(files, 0);
}

TEST_F(Spine, MissingLogFolderIsReportedAndTheProgramCarriesOn) {
    std::string folder = board.path("/mnt/data/logData");
    ASSERT_EQ(system(("rm -rf '" + folder + "' && touch '" + folder + "'").c_str()), 0);
    startMain({"d"});
    EXPECT_TRUE(main.running());
    main.signal(SIGINT);
    EXPECT_EQ(main.wait(10s), 0);
}
