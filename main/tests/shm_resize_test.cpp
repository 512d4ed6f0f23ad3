// A shared block of our own user but of another size, left before term_main
// starts (another build, a tool of this user): term_main makes it again at
// the right size and runs; the launcher's restarts never meet it.
#include <gtest/gtest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "linkpeers.h"
#include "testsupport.h"

using namespace std::chrono_literals;

namespace {

size_t blockSize() {
    int id = shmget(SHM_KEY, 0, 0);
    struct shmid_ds ds;
    if (id < 0 || shmctl(id, IPC_STAT, &ds) != 0)
        return 0;
    return ds.shm_segsz;
}

TEST(SharedBlockSize, OwnSmallBlockIsMadeAgainAndTermMainRuns) {
    tt::Board board;
    tt::removeTerminalIpc();
    ASSERT_GE(shmget(SHM_KEY, 4096, IPC_CREAT | IPC_EXCL | 0600), 0);
    ASSERT_EQ(blockSize(), 4096u);

    tt::Process main;
    ASSERT_NO_FATAL_FAILURE(peers::startTermMain(main));
    EXPECT_EQ(blockSize(), 52428800u);
    EXPECT_EQ(main.output().find("not usable"), std::string::npos) << main.output();
    // The block works: the screen's hello is answered and term_main stays.
    peers::GuiClient gui;
    ASSERT_TRUE(gui.connect());
    ASSERT_TRUE(gui.send(MQ_GUI_INIT));
    EXPECT_TRUE(gui.wait(MQ_MGUI_MENU_ENV, nullptr, 1, 10s)) << main.output();
    EXPECT_TRUE(main.running());
    gui.close();
    main.signal(SIGINT);
    main.wait(10s);
}

} // namespace
