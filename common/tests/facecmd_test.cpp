// Face command word: posting and merging, the user fields a command carries,
// collecting the results, and a poster and a worker in two processes.
#include <gtest/gtest.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "term/facecmd.h"
#include "term/shm.h"
#include "testsupport.h"

using namespace std::chrono_literals;

namespace {

uint8_t *g_base;

int32_t word(size_t off) {
    return __atomic_load_n(reinterpret_cast<int32_t *>(g_base + off), __ATOMIC_SEQ_CST);
}
void setWord(size_t off, int32_t v) {
    __atomic_store_n(reinterpret_cast<int32_t *>(g_base + off), v, __ATOMIC_SEQ_CST);
}
uint8_t *face() { return g_base + 1048576; }

std::vector<uint8_t> userRecord(const char *uid, uint8_t type, uint8_t flag, const char *card,
                                const char *image) {
    std::vector<uint8_t> r(476, 0);
    memcpy(&r[4], uid, strnlen(uid, 16));
    r[22] = type;
    r[23] = flag;
    memcpy(&r[26], card, strnlen(card, 16));
    r[42] = 3;
    memcpy(&r[60], image, strnlen(image, 32));
    return r;
}

bool childWait(const std::function<bool()> &pred, int ms) {
    for (int i = 0; i < ms / 2; i++) {
        if (pred())
            return true;
        usleep(2000);
    }
    return pred();
}

pid_t forkChild(const std::function<int()> &body) {
    fflush(stdout);
    pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    return pid;
}

int reap(pid_t pid, std::chrono::milliseconds timeout) {
    int st = 0;
    if (!tt::waitFor([&] { return waitpid(pid, &st, WNOHANG) == pid; }, timeout)) {
        kill(pid, SIGKILL);
        waitpid(pid, &st, 0);
        return -1;
    }
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

class FaceCmd : public ::testing::Test {
  protected:
    void SetUp() override {
        g_base = static_cast<uint8_t *>(sm_initSharedMemory());
        ASSERT_NE(g_base, nullptr);
    }
    void TearDown() override {
        sm_setSharedAddress(nullptr);
        if (g_base)
            shmdt(g_base);
        int id = shmget(SHM_KEY, 0, 0);
        if (id >= 0)
            shmctl(id, IPC_RMID, nullptr);
    }
};

} // namespace

TEST_F(FaceCmd, MergeKeepsTheOtherGroups) {
    struct Case { uint32_t before, cmd, after; bool failure; };
    const Case cases[] = {
        {0x2000001, 0x4000100, 0x6000101, true},
        {0x6000101, 0x0000000, 0x0000000, false},  // stop clears every group
        {0x0000000, 0x8060000, 0x8060000, false},
        {0x1000001, 0x2000001, 0x2000001, false},  // same group: replaced
        {0x4000100, 0x8110000, 0xC110100, true},
        {0xC020500, 0x1000005, 0xD020505, true},
        {0x8060000, 0x8020000, 0x8020000, false},
    };
    for (const Case &c : cases) {
        setWord(44, (int32_t)c.before);
        setWord(52, 2);
        testing::internal::CaptureStdout();
        EXPECT_EQ(sm_faceaSetCmd(c.cmd, nullptr), 0);  // term_facecam not attached
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ((uint32_t)word(44), c.after) << std::hex << c.before << " + " << c.cmd;
        EXPECT_EQ(word(52), 0);
        EXPECT_EQ(out.find("Failure (other command") != std::string::npos, c.failure) << out;
    }
    // Once term_facecam has attached the post reports it.
    setWord(8, 0x0F5AA5F0);
    EXPECT_EQ(sm_faceaStop(), 1);
    EXPECT_EQ(sm_faceaRecogStart(), 1);
    EXPECT_EQ((uint32_t)word(44), 0x2000001u);
}

TEST_F(FaceCmd, RecordFieldsFollowTheUserFlag) {
    struct Case { uint8_t flag; uint32_t cmd; int recogMode; uint8_t auth; uint8_t admin; };
    const Case cases[] = {
        {0x29, FCMD_ENROLL_START, 1, 0x21, 0},   // face and card
        {0x81, FCMD_ENROLL_START, 0, 0x11, 1},   // administrator, face only
        {0x31, FCMD_ENROLL_START_GLASSES, 1, 0x22, 0},  // face and customer number
        {0x09, FCMD_DELETE_RENAME, 0, 0x31, 0},  // card
    };
    for (const Case &c : cases) {
        memset(g_base + 64, 0, 32);
        auto rec = userRecord("7351982", 22, c.flag, "NEW0000000000042", "u7351982.jpg");
        sm_faceaSetCmd(c.cmd, rec.data());
        EXPECT_EQ(std::string((char *)g_base + 64), "7351982");
        EXPECT_EQ(word(60), c.recogMode) << std::hex << (int)c.flag;
        EXPECT_EQ(g_base[178], c.auth) << std::hex << (int)c.flag;
        EXPECT_EQ(g_base[177], c.admin);
        EXPECT_EQ(g_base[176], 3);
        EXPECT_EQ(std::string((char *)g_base + 180, 4), std::string("16\0" "0", 4));
    }
    // The rename carries the new id in the face block.
    EXPECT_EQ(std::string((char *)face() + 396, 16), "NEW0000000000042");

    // A configuration command only names the user; a recognition with a
    // record is a check of that one user.
    auto rec = userRecord("555", 1, 0x20, "", "img555.jpg");
    sm_faceaSetCmd(FCMD_CONFIG_ADD_PERSON, rec.data());
    EXPECT_EQ(std::string((char *)g_base + 64), "555");
    EXPECT_EQ(word(60), 1);
    rec = userRecord("556", 1, 0x00, "", "img556.jpg");
    sm_faceaSetCmd(FCMD_RECOG_START, rec.data());
    EXPECT_EQ(word(60), 1);
    EXPECT_EQ(std::string((char *)face() + 140), "img556.jpg");
    // Recognition of anyone clears the user.
    sm_faceaSetCmd(FCMD_RECOG_START, nullptr);
    EXPECT_EQ(word(60), 0);
    EXPECT_EQ(g_base[64], 0);
}

TEST_F(FaceCmd, RecogDataComesBackIntoTheRecord) {
    auto rec = userRecord("1234567890123456", 22, 0x21, "C1", "enrol.jpg");
    sm_faceaSetCmd(FCMD_ENROLL_START, rec.data());
    memcpy(face() + 140, "/mnt/data/user/123/e0.jpg", 26);
    memcpy(face() + 268, "20261213/09/0507.jpg", 21);

    std::vector<uint8_t> out(476, 0);
    EXPECT_EQ(sm_faceaGetRecogData(out.data()), 1);
    EXPECT_EQ(std::string((char *)&out[4], 16), "1234567890123456");
    EXPECT_EQ(out[22], 22);
    EXPECT_EQ(std::string((char *)&out[60]), "/mnt/data/user/123/e0.jpg");
    EXPECT_EQ(out[92], 0);

    // After recognition the thumbnail name goes to the runtime bytes.
    sm_faceaSetCmd(0, nullptr);
    std::vector<uint8_t> out2(476, 0);
    EXPECT_EQ(sm_faceaGetRecogData(out2.data()), 1);
    EXPECT_EQ(std::string((char *)&out2[92]), "20261213/09/0507.jpg");
    EXPECT_EQ(out2[60], 0);
    EXPECT_EQ(sm_faceaGetRecogData(nullptr), -1);
}

TEST_F(FaceCmd, FaceBlockInitialised) {
    memset(face(), 0x5a, 980);
    ASSERT_EQ(sm_faceaInit(nullptr), 0);
    EXPECT_EQ(word(1048576), 1);
    EXPECT_EQ(word(1048580), 0x10000);
    for (size_t i = 8; i < 972; i++)
        ASSERT_EQ(face()[i], 0) << i;
    EXPECT_EQ(face()[972], 0x5a);  // nothing past the block
}

TEST_F(FaceCmd, CommandIsSeenAndAcknowledgedAcrossProcesses) {
    // The worker: attaches like term_facecam, takes the enrolment, answers.
    pid_t worker = forkChild([] {
        sm_setSharedAddress(nullptr);
        sCommon *c = static_cast<sCommon *>(sm_initSharedMemory());
        if (!c || sm_faceaInit(nullptr) != 0)
            return 1;
        sm_st32(&c->flagFacea, sm_ld32(&c->smFlag));
        if (!childWait([] { return (sm_faceaGetCmd() & FCMD_MODE_ENROLL) != 0; }, 10000))
            return 2;
        sm_faceaSetCmdAck(FCMD_ACK_TAKEN);
        if (sm_faceaGetCmd() != FCMD_ENROLL_START || strcmp(c->recogUid, "7351982") != 0 ||
            c->authCode != 0x21 || sm_ld32(&c->recogMode) != 1)
            return 3;
        faceaBlock *f = static_cast<faceaBlock *>(sm_getSharedFaceaAddress());
        snprintf(f->imageName, sizeof f->imageName, "/mnt/data/user/735/198/2/e1.jpg");
        sm_faceaSetCmdAck(FCMD_ACK_DONE);
        // Then a configuration command, finished by clearing its group.
        if (!childWait([] { return (sm_faceaGetCmd() & FCMD_CONFIG) != 0; }, 10000))
            return 4;
        if (sm_faceaCmdDone(FCMD_CONFIG_UPDATE) != 1)
            return 5;
        sm_faceaSetCmdAck(FCMD_ACK_DONE);
        if (!childWait([] { return sm_faceaGetCmd() == 0; }, 10000))
            return 6;
        return 0;
    });
    ASSERT_GT(worker, 0);
    ASSERT_TRUE(tt::waitFor([] { return word(8) != -1; }, 10s));

    auto rec = userRecord("7351982", 22, 0x29, "CARD1", "");
    EXPECT_EQ(sm_faceaSetCmd(FCMD_ENROLL_START, rec.data()), 1);
    ASSERT_TRUE(tt::waitFor([] { return word(52) == FCMD_ACK_DONE; }, 10s));
    std::vector<uint8_t> out(476, 0);
    EXPECT_EQ(sm_faceaGetRecogData(out.data()), 1);
    EXPECT_EQ(std::string((char *)&out[60]), "/mnt/data/user/735/198/2/e1.jpg");

    EXPECT_EQ(sm_faceaSetCmd(FCMD_CONFIG_UPDATE, nullptr), 1);
    ASSERT_TRUE(tt::waitFor([] { return (word(44) & FCMD_CONFIG) == 0; }, 10s));
    EXPECT_EQ((uint32_t)word(44), FCMD_ENROLL_START);  // the worker left the mode group
    EXPECT_EQ(sm_faceaStop(), 1);
    EXPECT_EQ(reap(worker, 15s), 0);
}

TEST_F(FaceCmd, WorkerClearingItsGroupNeverLosesAPostedCommand) {
    pid_t worker = forkChild([] {
        sm_setSharedAddress(nullptr);
        if (!sm_initSharedMemory())
            return 1;
        // Finish every configuration command as soon as it shows up, until
        // the poster sets the stop marker in the deletion group.
        // Bounded by time, not by spins: a loaded or emulated CPU spins slower.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < end) {
            uint32_t w = sm_faceaGetCmd();
            if ((w & FCMD_GROUP_DELETE) == FCMD_DELETE_PERSON)
                return 0;
            if (w & FCMD_CONFIG)
                sm_faceaCmdDone(w & FCMD_GROUP_CONFIG);
        }
        return 2;
    });
    ASSERT_GT(worker, 0);
    setWord(8, 0x0F5AA5F0);
    int lost = 0;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 400; i++) {
        sm_faceaSetCmd(FCMD_CONFIG_UPDATE, nullptr);
        uint32_t step = FCMD_MODE_ENROLL | (uint32_t)(1 + i % 5);
        sm_faceaSetCmd(step, nullptr);
        if (!tt::waitFor([] { return (word(44) & FCMD_CONFIG) == 0; }, 5s))
            break;
        if (((uint32_t)word(44) & FCMD_GROUP_MODE) != step)
            lost++;
    }
    sm_faceaSetCmd(FCMD_DELETE_PERSON, nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(reap(worker, 15s), 0);
}

TEST_F(FaceCmd, ThumbnailWaitGivesUpAfter301Polls) {
    setWord(1048576 + 32, 1);
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(sm_faceaWaitThumb(), -1);
    auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(took, 3000ms);
    EXPECT_LT(took, 9000ms);
    pid_t writer = forkChild([] {
        usleep(200 * 1000);
        __atomic_store_n(reinterpret_cast<int32_t *>(g_base + 1048576 + 32), 0, __ATOMIC_SEQ_CST);
        return 0;
    });
    t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(sm_faceaWaitThumb(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 2500ms);
    EXPECT_EQ(reap(writer, 5s), 0);
}
