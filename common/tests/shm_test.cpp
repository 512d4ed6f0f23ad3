// Shared block: creation, a second process attaching, the common-area
// accessors, their bounded polls and the task mailboxes.
#include <gtest/gtest.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include "term/facecmd.h"
#include "term/shm.h"
#include "testsupport.h"

using namespace std::chrono_literals;

namespace {

int32_t wordAt(void *base, size_t off) {
    return __atomic_load_n(reinterpret_cast<int32_t *>(static_cast<uint8_t *>(base) + off),
                           __ATOMIC_SEQ_CST);
}
void setWordAt(void *base, size_t off, int32_t v) {
    __atomic_store_n(reinterpret_cast<int32_t *>(static_cast<uint8_t *>(base) + off), v,
                     __ATOMIC_SEQ_CST);
}

// A second process of this test: body's result is its exit status, what it
// prints is collected.
struct Child {
    pid_t pid = -1;
    int out = -1;
    std::string text;

    explicit Child(const std::function<int()> &body) {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        fflush(stdout);
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            dup2(fds[1], STDOUT_FILENO);
            int rc = body();
            fflush(stdout);
            _exit(rc);
        }
        close(fds[1]);
        out = fds[0];
    }
    // Exit status, -1 on time-out (the child is then stopped).
    int wait(std::chrono::milliseconds timeout) {
        int st = 0, rc = -1;
        bool done = tt::waitFor([&] { return waitpid(pid, &st, WNOHANG) == pid; }, timeout);
        if (!done) {
            kill(pid, SIGKILL);
            waitpid(pid, &st, 0);
        } else if (WIFEXITED(st)) {
            rc = WEXITSTATUS(st);
        }
        char buf[4096];
        ssize_t r;
        while ((r = read(out, buf, sizeof buf)) > 0)
            text.append(buf, (size_t)r);
        close(out);
        pid = -1;
        return rc;
    }
    ~Child() {
        if (pid > 0)
            wait(1ms);
    }
};

// Bounded wait inside a child, polling the shared word each time.
bool childWait(const std::function<bool()> &pred, int ms) {
    for (int i = 0; i < ms / 5; i++) {
        if (pred())
            return true;
        usleep(5000);
    }
    return pred();
}

class SharedBlock : public ::testing::Test {
  protected:
    void TearDown() override {
        void *p = sm_getSharedAddress();
        sm_setSharedAddress(nullptr);
        if (p)
            shmdt(p);
        int id = shmget(SHM_KEY, 0, 0);
        if (id >= 0)
            shmctl(id, IPC_RMID, nullptr);
    }
};

} // namespace

TEST_F(SharedBlock, FirstProcessCreatesSecondAttachesUnchanged) {
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    // Forked before this process attaches, so the child starts unattached.
    Child second([&] {
        char b;
        if (read(go[0], &b, 1) != 1)
            return 10;
        void *p = sm_initSharedMemory();
        if (!p)
            return 11;
        if (wordAt(p, 0) != 0x0F5AA5F0 || wordAt(p, 8) != -1 || wordAt(p, 276) != 4)
            return 12;
        if (wordAt(p, 4) != 0x14)  // what the creator wrote after creation
            return 13;
        setWordAt(p, 40, 0x29);    // seen by the creator
        return 0;
    });

    testing::internal::CaptureStdout();
    void *p = sm_initSharedMemory();
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(p, nullptr);
    EXPECT_NE(out.find("New Shared Memory (key = 7190"), std::string::npos) << out;
    EXPECT_EQ(wordAt(p, 0), 0x0F5AA5F0);
    for (size_t off : {8, 12, 16, 20}) {
        EXPECT_EQ(wordAt(p, off), -1) << off;
    }
    EXPECT_EQ(wordAt(p, 276), 4);
    for (size_t off = 24; off < 1024; off += 4) {
        if (off != 276) {
            ASSERT_EQ(wordAt(p, off), 0) << off;
        }
    }

    struct shmid_ds ds;
    int id = shmget(SHM_KEY, 0, 0);
    ASSERT_GE(id, 0);
    ASSERT_EQ(shmctl(id, IPC_STAT, &ds), 0);
    EXPECT_EQ(ds.shm_segsz, 52428800u);
    EXPECT_EQ(ds.shm_perm.mode & 0777, 0600u);

    EXPECT_EQ(sm_getSharedCommonAddress(), p);
    EXPECT_EQ(sm_getSharedRs422Address(), static_cast<uint8_t *>(p) + 1024);
    EXPECT_EQ(sm_getSharedTaskAddress(), static_cast<uint8_t *>(p) + 10240);
    EXPECT_EQ(sm_getSharedFaceaAddress(), static_cast<uint8_t *>(p) + 1048576);
    EXPECT_EQ(sm_getSharedManagerAddress(), nullptr);
    EXPECT_EQ(sm_getSharedUserAddress(), nullptr);
    EXPECT_EQ(sm_getSharedBleAddress(), nullptr);
    void *face = nullptr, *task = nullptr, *start = nullptr;
    EXPECT_EQ(sm_getSharedMemory(&face, 4), p);
    sm_getSharedMemory(&task, 5);
    sm_getSharedMemory(&start, 1);
    EXPECT_EQ(face, sm_getSharedFaceaAddress());
    EXPECT_EQ(task, sm_getSharedTaskAddress());
    EXPECT_EQ(start, p);

    setWordAt(p, 4, 0x14);
    ASSERT_EQ(write(go[1], "g", 1), 1);
    EXPECT_EQ(second.wait(10s), 0);
    EXPECT_NE(second.text.find("Existing Shared Memory (key = 7190"), std::string::npos)
        << second.text;
    EXPECT_EQ(second.text.find("New Shared Memory"), std::string::npos);
    EXPECT_EQ(wordAt(p, 40), 0x29);
    EXPECT_EQ(wordAt(p, 0), 0x0F5AA5F0);
}

TEST_F(SharedBlock, WrongSizeIsReportedAndEveryAccessorFails) {
    int id = shmget(SHM_KEY, 4096, IPC_CREAT | IPC_EXCL | 0600);
    ASSERT_GE(id, 0);
    // Somebody still attached: the block cannot be made again.
    void *held = shmat(id, nullptr, 0);
    ASSERT_NE(held, (void *)-1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(sm_initSharedMemory(), nullptr);
    EXPECT_EQ(sm_getSharedFaceaAddress(), nullptr);
    EXPECT_EQ(sm_getFaceaCamOpMode(), -1);
    EXPECT_EQ(sm_setFaceaCamOpMode(1), -1);
    EXPECT_EQ(sm_faceaCamOn(), -1);
    EXPECT_EQ(sm_checkForUserDelete(), -1);
    EXPECT_EQ(sm_faceaSetCmd(FCMD_RECOG_START, nullptr), -1);
    uint8_t rec[FUSER_RECORD_SIZE] = {};
    EXPECT_EQ(sm_faceaGetRecogData(rec), -2);
    EXPECT_EQ(sm_faceaGetRecogData(nullptr), -1);
    EXPECT_EQ(sm_taskWriteClientMsg("x", 1), -1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("has 4096 bytes"), std::string::npos) << out;
    EXPECT_NE(out.find("Fail to get existing Shared Memory"), std::string::npos);
    EXPECT_NE(out.find("sm_faceaSetCmd() Failure : pShared = NULL"), std::string::npos);
    // The wrong block is left as it was.
    struct shmid_ds ds;
    ASSERT_EQ(shmctl(id, IPC_STAT, &ds), 0);
    EXPECT_EQ(ds.shm_segsz, 4096u);
    shmdt(held);
}

// Our own block of another size that nobody uses is made again at the right
// size and initialised.
TEST_F(SharedBlock, OwnUnattachedBlockOfAnotherSizeIsMadeAgain) {
    for (size_t size : {(size_t)4096, (size_t)SHM_SIZE + 4096}) {
        SCOPED_TRACE(size);
        int old = shmget(SHM_KEY, size, IPC_CREAT | IPC_EXCL | 0600);
        ASSERT_GE(old, 0);
        testing::internal::CaptureStdout();
        void *p = sm_initSharedMemory();
        std::string out = testing::internal::GetCapturedStdout();
        ASSERT_NE(p, nullptr) << out;
        EXPECT_NE(out.find("not attached: removed"), std::string::npos) << out;
        EXPECT_NE(out.find("New Shared Memory"), std::string::npos) << out;
        EXPECT_EQ(wordAt(p, 0), 0x0F5AA5F0);
        struct shmid_ds ds;
        int id = shmget(SHM_KEY, 0, 0);
        ASSERT_GE(id, 0);
        ASSERT_EQ(shmctl(id, IPC_STAT, &ds), 0);
        EXPECT_EQ(ds.shm_segsz, 52428800u);
        EXPECT_NE(id, old);
        shmdt(p);
        sm_setSharedAddress(nullptr);
        shmctl(id, IPC_RMID, nullptr);
    }
}

TEST_F(SharedBlock, BlockWithoutCreationWordRefusesFaceCommands) {
    int id = shmget(SHM_KEY, SHM_SIZE, IPC_CREAT | IPC_EXCL | 0600);
    ASSERT_GE(id, 0);
    testing::internal::CaptureStdout();
    void *p = sm_initSharedMemory();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(sm_faceaSetCmd(FCMD_RECOG_START, nullptr), -1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Existing Shared Memory"), std::string::npos) << out;
    EXPECT_NE(out.find("smFlag = 0x00000000"), std::string::npos) << out;
    // Nothing was initialised and nothing posted; the plain accessors work.
    EXPECT_EQ(wordAt(p, 0), 0);
    EXPECT_EQ(wordAt(p, 8), 0);
    EXPECT_EQ(wordAt(p, 44), 0);
    EXPECT_EQ(sm_setFaceaCamOpMode(1), 0);
    EXPECT_EQ(wordAt(p, 56), 1);
}

TEST_F(SharedBlock, AccessorsReadAndWriteTheirWords) {
    void *p = sm_initSharedMemory();
    ASSERT_NE(p, nullptr);

    EXPECT_EQ(sm_setFlagFaceaRun(2), 2);
    EXPECT_EQ(sm_setFlagFaceaRun(3), 2);  // refused, old value back
    EXPECT_EQ(wordAt(p, 32), 2);
    setWordAt(p, 32, -5);
    EXPECT_EQ(sm_getFlagFaceaRun(), 0);
    setWordAt(p, 60, -1);
    EXPECT_EQ(sm_getFlagRecogMode(), 0);

    setWordAt(p, 264, 1);
    sm_setFaceEnrollStart(2);
    EXPECT_EQ(wordAt(p, 260), 2);
    EXPECT_EQ(wordAt(p, 264), 1);
    sm_setFaceEnrollStart(0);
    EXPECT_EQ(wordAt(p, 260), 0);
    EXPECT_EQ(wordAt(p, 264), 0);

    sm_setFaceaCamOpMode(1);
    EXPECT_EQ(sm_getFaceaCamOpMode(), 1);
    sm_faceaCamOff();
    EXPECT_EQ(wordAt(p, 56), 0);
    sm_doorRingSet();
    EXPECT_EQ(wordAt(p, 272), 1);
    setWordAt(p, 280, 7);
    sm_setcamOpSleep();
    EXPECT_EQ(wordAt(p, 280), 0);
    setWordAt(p, 312, 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(sm_getUserMenuStatus(), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("p2sc->userMenuStatus = 1"),
              std::string::npos);

    int status = 9;
    char text[16];
    memset(text, 'x', sizeof text);
    EXPECT_EQ(sm_getManagerStatus(&status, text), 1);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(text[0], '\0');
    EXPECT_EQ(sm_envSetDevice(nullptr), -1);
    EXPECT_EQ(sm_envSetNetworkTCP(nullptr), -1);

    setWordAt(p, 4, 0x54);
    EXPECT_EQ(check_WorkWell_bit(0x14), -2);
    EXPECT_EQ(check_WorkWell_bit(0x24), 0);
}

TEST_F(SharedBlock, MailboxClampsToItsSizeAndEmptiesOnRead) {
    ASSERT_NE(sm_initSharedMemory(), nullptr);
    struct Case { int len; int stored; };
    for (Case c : {Case{5, 5}, Case{255, 255}, Case{300, 255}}) {
        std::vector<uint8_t> msg((size_t)c.len);
        for (int i = 0; i < c.len; i++)
            msg[(size_t)i] = (uint8_t)(i + 1);
        testing::internal::CaptureStdout();
        EXPECT_EQ(sm_taskWriteServerMsg(msg.data(), c.len), c.stored);
        uint8_t *box = static_cast<uint8_t *>(sm_getSharedTaskAddress());
        EXPECT_EQ(wordAt(box, 264), c.stored);
        EXPECT_EQ(box[268 + c.stored], 0);
        EXPECT_EQ(wordAt(box, 4), 0);  // the client mailbox is untouched

        // A reader with little room gets only what fits, and the length.
        uint8_t small[4] = {};
        int room = sizeof small;
        EXPECT_EQ(sm_taskReadServerMsg(small, &room), c.stored);
        EXPECT_EQ(room, c.stored);
        EXPECT_EQ(small[3], 4);
        room = sizeof small;
        EXPECT_EQ(sm_taskReadServerMsg(small, &room), 0);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("no message"), std::string::npos);
    }
    uint8_t buf[256];
    int room = sizeof buf;
    ASSERT_EQ(sm_taskWriteClientMsg("hello", 5), 5);
    EXPECT_EQ(sm_taskReadClientMsg(buf, &room), 5);
    EXPECT_EQ(std::string((char *)buf, 5), "hello");
}

TEST_F(SharedBlock, CamOnGivesUpAfter31PollsOrStopsWhenTheCameraRuns) {
    void *p = sm_initSharedMemory();
    ASSERT_NE(p, nullptr);
    testing::internal::CaptureStdout();
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(sm_faceaCamOn(), 1);
    auto took = std::chrono::steady_clock::now() - t0;
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(wordAt(p, 56), 1);
    EXPECT_GE(took, 3000ms);
    EXPECT_LT(took, 8000ms);
    size_t waits = 0;
    for (size_t at = out.find("wait cam on"); at != std::string::npos;
         at = out.find("wait cam on", at + 1))
        waits++;
    EXPECT_EQ(waits, 31u);

    // Another process starts the camera a little later.
    setWordAt(p, 56, 0);
    Child cam([&] {
        if (!childWait([&] { return wordAt(p, 56) == 1; }, 5000))
            return 1;
        usleep(300 * 1000);
        setWordAt(p, 256, 1);
        return 0;
    });
    t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(sm_faceaCamOn(), 1);
    took = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(took, 250ms);
    EXPECT_LT(took, 2500ms);
    EXPECT_EQ(cam.wait(5s), 0);
    // Already running: at once.
    t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(sm_faceaCamOn(), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 50ms);
}

TEST_F(SharedBlock, UserDeleteHandshakeIsAnsweredByTheOtherProcess) {
    void *p = sm_initSharedMemory();
    ASSERT_NE(p, nullptr);
    Child face([&] {
        if (!childWait([&] { return wordAt(p, 316) == 1; }, 5000))
            return 1;
        sm_setUserDelete();
        if (!childWait([&] { return wordAt(p, 320) == 1; }, 5000))
            return 2;
        sm_setUserAdd();
        return 0;
    });
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(sm_checkForUserDelete(), 0);
    EXPECT_EQ(sm_checkForUserAdd(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 3000ms);
    EXPECT_EQ(face.wait(5s), 0);
    EXPECT_NE(face.text.find("sm_setUserDelete ok"), std::string::npos) << face.text;
    EXPECT_EQ(wordAt(p, 316), 0);
    EXPECT_EQ(wordAt(p, 320), 0);
}

TEST_F(SharedBlock, UserAddHandshakeGivesUpAfter200Polls) {
    void *p = sm_initSharedMemory();
    ASSERT_NE(p, nullptr);
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(sm_checkForUserAdd(), -1);
    auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(took, 20000ms);
    EXPECT_LT(took, 40000ms);
    EXPECT_EQ(wordAt(p, 320), 1);
}

TEST_F(SharedBlock, BcdTimeAndDomainIds) {
    uint8_t t[6];
    EXPECT_EQ(sm_getTime(t), 1);
    for (uint8_t b : t)
        EXPECT_LE(b & 0x0F, 9);
    struct Case { std::vector<uint8_t> card; int ret; const char *uid; };
    for (const Case &c : {Case{{0x20, 0x11, 0x22, 0x3F, 9, 9, 9, 9}, 7, "2011223"},
                          Case{{0x05, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}, 16,
                               "0511223344556677"}}) {
        uint8_t dom[8];
        EXPECT_EQ(sm_makeDomainIDfromCardNo(dom, c.card.data()), c.ret);
        char uid[32];
        EXPECT_EQ(sm_makeUIDfromDomainID(uid, sizeof uid, c.card.data()), c.ret);
        EXPECT_STREQ(uid, c.uid);
        if (c.ret == 7) {
            EXPECT_EQ(dom[3], 0x30);
            EXPECT_EQ(dom[4], 0);
        }
    }
    char name[256];
    EXPECT_NE(std::string(get_process_name_by_pid(0, name)).find("shm_test"), std::string::npos);
}
