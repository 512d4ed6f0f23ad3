// term_facecam as term_main sees it: the hello on the server queue, the
// attach flag and the face command words in the shared block, the command
// table's side effects, refused payloads, and the stop.
#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "term/facecmd.h"
#include "term/records.h"
#include "term/shm.h"
#include "testsupport.h"

using namespace std::chrono_literals;

namespace {

std::vector<uint8_t> userRecord(const std::string &uid, uint8_t flag, uint8_t type = 0x16,
                                const std::string &card = "") {
    std::vector<uint8_t> r(FUSER_RECORD_SIZE, 0);
    memcpy(r.data() + FUSER_OFF_UID, uid.data(), uid.size() < 16 ? uid.size() : 16);
    r[FUSER_OFF_TYPE] = type;
    r[FUSER_OFF_FLAG] = flag;
    memcpy(r.data() + FUSER_OFF_CARD, card.data(), card.size() < 16 ? card.size() : 16);
    return r;
}

std::vector<uint8_t> bytes(const std::string &s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// A 16-byte user id field.
std::vector<uint8_t> idField(const std::string &uid) {
    std::vector<uint8_t> f(16, 0);
    memcpy(f.data(), uid.data(), uid.size() < 16 ? uid.size() : 16);
    return f;
}

class FaceCam : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(proc.start("term_facecam"));
        MsgQPacket hello;
        ASSERT_TRUE(tt::queueRecv(MSGQ_KEY_SERVER, MSGQ_ID_FACECAM, hello, 10s)) << proc.output();
        ASSERT_EQ(hello.cmd, 1001);
        EXPECT_EQ(hello.p1, 0);
        EXPECT_EQ(hello.p2, 0);
        EXPECT_EQ(hello.len, 0);
        ASSERT_TRUE(tt::waitFor(
            [&] {
                base = (uint8_t *)sm_getSharedMemory(nullptr, 0);
                return base && sm_ld32(&common()->flagFacea) == SHM_CREATION_WORD;
            },
            10s))
            << proc.output();
        // The capture thread opens the engine once at start.
        ASSERT_TRUE(tt::waitFor([&] { return engineOpens() >= 1; }, 10s)) << proc.output();
    }
    void TearDown() override {
        if (proc.running()) {
            send(2001);
            EXPECT_EQ(proc.wait(10s), 0) << proc.output();
        }
    }
    sCommon *common() { return (sCommon *)base; }
    faceaBlock *block() { return (faceaBlock *)(base + SHM_OFF_FACEA); }
    int32_t word(int32_t sCommon::*f) { return sm_ld32(&(common()->*f)); }
    uint32_t fCmd() { return (uint32_t)word(&sCommon::fCmd); }
    void send(int cmd, uint8_t p1 = 0, uint8_t p2 = 0, const std::vector<uint8_t> &data = {}) {
        ASSERT_TRUE(tt::queueSend(MSGQ_KEY_CLIENT, tt::makePacket(MSGQ_ID_FACECAM, cmd, p1, p2, data)));
    }
    int engineOpens() {
        std::string log = tt::readFile(board.path("/tmp/face-engine.log"));
        int n = 0;
        for (size_t p = 0; (p = log.find(" open ", p)) != std::string::npos; p++)
            n++;
        return n;
    }
    // The daemon has handled every command sent so far: a marker command
    // (pending on, then off) has taken effect.
    void sync() {
        send(2419);
        ASSERT_TRUE(tt::waitFor([&] { return word(&sCommon::recogPending) == 1; }, 5s));
        send(2420);
        ASSERT_TRUE(tt::waitFor([&] { return word(&sCommon::recogPending) == 0; }, 5s));
    }
    bool posted(const char *hexWord) {
        return proc.waitOutput(std::string("==> ") + hexWord + ")", 5s);
    }
    tt::Board board;
    tt::Process proc;
    uint8_t *base = nullptr;
};

TEST_F(FaceCam, StartsAttachedAndStopsOn2001) {
    EXPECT_EQ(fCmd(), 0u);
    EXPECT_EQ(sm_ld32(&block()->initMark), 1);
    EXPECT_EQ(sm_ld32(&block()->version), 0x10000);
    EXPECT_TRUE(proc.waitOutput("[FACEA] main() -- : ", 1s));
    send(2001);
    EXPECT_EQ(proc.wait(5s), 0) << proc.output();
}

TEST_F(FaceCam, SigintStopsTheDaemon) {
    proc.signal(SIGINT);
    EXPECT_EQ(proc.wait(5s), 0) << proc.output();
}

struct WordCase {
    int cmd;
    uint8_t p1, p2;
    std::vector<uint8_t> payload;
    const char *posted;    // the word as sm_faceaSetCmd reports it
    uint32_t finalWord;    // fCmd once the worker is done with it
};

void PrintTo(const WordCase &c, std::ostream *os) { *os << c.cmd << " p1 " << int(c.p1); }

class FaceCamWords : public FaceCam, public ::testing::WithParamInterface<WordCase> {};

TEST_P(FaceCamWords, PostsItsFaceCommand) {
    const WordCase &c = GetParam();
    send(c.cmd, c.p1, c.p2, c.payload);
    EXPECT_TRUE(posted(c.posted)) << proc.output();
    EXPECT_TRUE(tt::waitFor([&] { return fCmd() == c.finalWord; }, 5s)) << std::hex << fCmd();
    sync();
    EXPECT_EQ(fCmd(), c.finalWord);
    EXPECT_TRUE(proc.running());
}

const WordCase kWords[] = {
    {2401, 0, 0, {1, 2, 3, 4, 90, 3}, "0x4000100", 0},
    {2402, 0, 0, userRecord("1001", 0x01), "0x8060000", 0},
    {2403, 0, 0, idField("1002"), "0x8020000", 0},
    {2404, 0, 0, {}, "0x00", 0},
    {2405, 0, 0, userRecord("1003", 0x01), "0x1000001", 0x1000001},
    {2406, 0, 0, userRecord("1004", 0x21), "0x1000002", 0x1000002},
    {2408, 0, 0, {}, "0x1000003", 0},  // the enrolment process ends on it
    {2409, 0, 0, {}, "0x1000004", 0},
    {2410, 0, 0, {}, "0x1000005", 0x1000005},
    {2411, 0, 0, {}, "0x2000001", 0x2000001},
    {2411, 1, 0, userRecord("1005", 0x21), "0x2000001", 0x2000001},
    {2412, 0, 0, userRecord("1006", 0x01, 0x16, "1007"), "0x8110000", 0},
    {2416, 0, 0, userRecord("1008", 0x01), "0x4000500", 0},
};

INSTANTIATE_TEST_SUITE_P(Table, FaceCamWords, ::testing::ValuesIn(kWords),
                         [](const ::testing::TestParamInfo<WordCase> &i) {
                             return "c" + std::to_string(i.param.cmd) + "_" + std::to_string(i.index);
                         });

TEST_F(FaceCam, EnrolmentStartSetsStageRunAndUser) {
    send(2405, 0, 0, userRecord("7351982", 0x29, 0x16));
    ASSERT_TRUE(tt::waitFor([&] { return fCmd() == 0x1000001; }, 5s));
    EXPECT_EQ(word(&sCommon::faceEnrollStart), 1);
    EXPECT_EQ(word(&sCommon::flagFaceaRun), 1);
    EXPECT_STREQ(common()->recogUid, "7351982");
    EXPECT_EQ(word(&sCommon::recogMode), 1) << "flag bit 5: per-user";
    EXPECT_STREQ(common()->typeText, "16");
    // Stages follow 2407's p2; an unknown p2 repeats the last stage.
    struct {
        uint8_t p2;
        int stage;
    } steps[] = {{0, 2}, {3, 5}, {9, 5}, {4, 6}, {1, 3}};
    for (auto s : steps) {
        send(2407, 0, s.p2);
        sync();
        EXPECT_EQ(word(&sCommon::faceEnrollStart), s.stage) << int(s.p2);
    }
    send(2408);
    // The enrolment process ends the cancel at once.
    ASSERT_TRUE(tt::waitFor([&] { return fCmd() == 0; }, 5s)) << std::hex << fCmd();
    EXPECT_EQ(word(&sCommon::faceEnrollStart), 1);
    send(2404);
    ASSERT_TRUE(tt::waitFor([&] { return word(&sCommon::faceEnrollStart) == 0; }, 5s));
    EXPECT_EQ(fCmd(), 0u);
    EXPECT_EQ(word(&sCommon::flagFaceaRun), 0);
}

TEST_F(FaceCam, StepBeforeAnyStageIsIgnored) {
    send(2407, 0, 7);
    sync();
    EXPECT_EQ(word(&sCommon::faceEnrollStart), 0);
}

TEST_F(FaceCam, ConfigurationReachesTheFaceBlock) {
    struct {
        uint8_t fail, expected;
    } cases[] = {{3, 5}, {0, 0}};
    for (auto c : cases) {
        send(2401, 0, 0, {1, 2, 7, 4, 90, c.fail});
        ASSERT_TRUE(tt::waitFor([&] { return block()->failFaceSeconds == c.expected && fCmd() == 0; }, 5s));
        EXPECT_EQ(block()->thumbMode, 1);
        EXPECT_EQ(block()->thresholdLevel, 2);
        EXPECT_EQ(block()->faceOption, 7);
        EXPECT_EQ(block()->deviceOption, 4);
        EXPECT_EQ(block()->manualThreshold, 90);
        EXPECT_EQ(block()->configValid, 1);
        EXPECT_TRUE(tt::waitFor([&] { return word(&sCommon::fCmdAck) == FCMD_ACK_DONE; }, 5s));
    }
    EXPECT_TRUE(proc.waitOutput("face_update_configuration() : threshold value = 90.000", 5s));
}

TEST_F(FaceCam, OptionsAndCameraChoice) {
    struct {
        int cmd;
        uint8_t p1, p2;
        int32_t sCommon::*field;
        int32_t value;
    } cases[] = {
        {2414, 0, 3, &sCommon::engineOptValue, 30}, {2414, 0, 3, &sCommon::engineOpt, 1},
        {2414, 1, 6, &sCommon::engineOptValue, 30}, {2414, 1, 6, &sCommon::engineOpt, 0},
        {2414, 1, 0, &sCommon::engineOptValue, 15}, {2415, 1, 0, &sCommon::recogCamera, 0},
        {2415, 2, 0, &sCommon::recogCamera, 2},     {2415, 3, 0, &sCommon::recogCamera, 1},
        {2419, 0, 0, &sCommon::recogPending, 1},    {2420, 0, 0, &sCommon::recogPending, 0},
    };
    for (auto &c : cases) {
        send(c.cmd, c.p1, c.p2);
        EXPECT_TRUE(tt::waitFor([&] { return word(c.field) == c.value; }, 5s))
            << c.cmd << " p1 " << int(c.p1) << " p2 " << int(c.p2);
    }
}

TEST_F(FaceCam, RecognitionStartWakesTheLcdEachTimeAndOpensTheEngineOnce) {
    int before = engineOpens();
    for (int i = 0; i < 2; i++) {
        send(2411);
        MsgQPacket wake;
        ASSERT_TRUE(tt::queueRecv(MSGQ_KEY_CLIENT, MSGQ_ID_IO, wake, 5s)) << i;
        EXPECT_EQ(wake.cmd, 2111);
        EXPECT_EQ(wake.p1, 1);
        sync();
    }
    EXPECT_EQ(engineOpens(), before + 1);
    EXPECT_EQ(fCmd(), 0x2000001u);
    EXPECT_EQ(word(&sCommon::recogMode), 0);
    // A deletion while recognition runs uses the running engine.
    send(2402, 0, 0, userRecord("1001", 0x01));
    EXPECT_TRUE(posted("0x8020000")) << proc.output();
    // 2418 releases; the next start opens again.
    send(2418);
    sync();
    send(2411);
    EXPECT_TRUE(tt::waitFor([&] { return engineOpens() == before + 2; }, 5s));
}

TEST_F(FaceCam, EngineOpenedBy2417IsUsedByDeletionsUntilStop) {
    int before = engineOpens();
    send(2417, 0);
    ASSERT_TRUE(tt::waitFor([&] { return engineOpens() == before + 1; }, 5s));
    send(2402, 0, 0, userRecord("2417001", 0x01));
    EXPECT_TRUE(posted("0x8020000")) << proc.output();
    // 2404 gives the engine up: a deletion then opens the gallery itself.
    send(2404);
    sync();
    EXPECT_EQ(fCmd(), 0u);
    send(2402, 0, 0, userRecord("2417002", 0x01));
    EXPECT_TRUE(posted("0x8060000")) << proc.output();
    EXPECT_TRUE(proc.running());
}

TEST_F(FaceCam, ShortOrInvalidInputIsRefusedAndTheDaemonCarriesOn) {
    std::vector<uint8_t> shortRecord = userRecord("1003", 0x01);
    shortRecord.resize(20);
    send(2405, 0, 0, shortRecord);
    send(2401, 0, 0, {1, 2});
    send(2403, 0, 0, bytes("12"));
    send(2411, 1, 0, shortRecord);
    sync();
    EXPECT_EQ(fCmd(), 0u);
    EXPECT_EQ(block()->configValid, 0);
    EXPECT_TRUE(proc.waitOutput("MQ_MCAM_FACE_ENROLL_START refused", 1s));
    EXPECT_TRUE(proc.waitOutput("MQ_MCAM_FACE_RECOGNIZE_START", 1s));
    // An id that would leave the user folder deletes nothing.
    ASSERT_EQ(mkdir(board.path("/mnt/data/keep").c_str(), 0755), 0);
    send(2403, 0, 0, idField("../keep"));
    EXPECT_TRUE(proc.waitOutput("invalid user id", 5s)) << proc.output();
    EXPECT_TRUE(tt::fileExists(board.path("/mnt/data/keep")));
    // Unknown codes, the heartbeat among them, change nothing.
    send(2002);
    send(2499);
    sync();
    EXPECT_EQ(fCmd(), 0u);
    EXPECT_TRUE(proc.running());
}

TEST_F(FaceCam, ForeignTemplateFileIsRefused) {
    struct {
        const char *uid;
        std::string bytes;
    } cases[] = {{"1008", "not a template block"}, {"1009", std::string("TFTB\1\0\0\0", 8)}};
    for (auto &c : cases) {
        ASSERT_TRUE(tt::writeFile(board.path(std::string("/mnt/data/Images/") + c.uid), c.bytes));
        send(2416, 0, 0, userRecord(c.uid, 0x01));
        EXPECT_TRUE(proc.waitOutput(std::string("templates of ") + c.uid + " refused", 5s)) << proc.output();
        // One person command at a time, as term_main posts them.
        EXPECT_TRUE(tt::waitFor([&] { return fCmd() == 0 && word(&sCommon::fCmdAck) == FCMD_ACK_DONE; }, 5s));
    }
    // A missing file is reported as such.
    send(2416, 0, 0, userRecord("1010", 0x01));
    EXPECT_TRUE(proc.waitOutput("file not found", 5s));
    EXPECT_TRUE(tt::waitFor([&] { return fCmd() == 0; }, 5s));
    sync();
    EXPECT_TRUE(proc.running());
}

TEST_F(FaceCam, RenameMovesTheUserFolder) {
    // "1007" is the old id (card field of the record), "1006" the new one.
    std::string oldDir = board.path("/mnt/data/user/100/7");
    ASSERT_EQ(system(("mkdir -p " + oldDir).c_str()), 0);
    ASSERT_TRUE(tt::writeFile(oldDir + "/udi0.jpg", "photo"));
    send(2412, 0, 0, userRecord("1006", 0x01, 0x16, "1007"));
    EXPECT_TRUE(tt::waitFor([&] { return tt::fileExists(board.path("/mnt/data/user/100/6/udi0.jpg")); }, 5s))
        << proc.output();
    EXPECT_EQ(tt::readFile(board.path("/mnt/data/user/100/6/udi0.jpg")), "photo");
    EXPECT_TRUE(tt::waitFor([&] { return !tt::fileExists(oldDir); }, 5s));
    EXPECT_TRUE(tt::waitFor([&] { return fCmd() == 0; }, 5s));
}

TEST_F(FaceCam, RenameKeepsTheUserNestedInTheOldFolder) {
    // The folder of "1007" holds the one of "10071", who is not renamed.
    std::string oldDir = board.path("/mnt/data/user/100/7");
    std::string nested = oldDir + "/1/udi0.jpg";
    std::filesystem::create_directories(oldDir + "/1");
    ASSERT_TRUE(tt::writeFile(oldDir + "/udi0.jpg", "photo"));
    ASSERT_TRUE(tt::writeFile(nested, "other"));
    send(2412, 0, 0, userRecord("1006", 0x01, 0x16, "1007"));
    EXPECT_TRUE(tt::waitFor([&] { return !tt::fileExists(oldDir + "/udi0.jpg"); }, 5s))
        << proc.output();
    EXPECT_TRUE(tt::waitFor([&] { return fCmd() == 0; }, 5s));
    EXPECT_EQ(tt::readFile(board.path("/mnt/data/user/100/6/udi0.jpg")), "photo");
    EXPECT_EQ(tt::readFile(nested), "other");
    EXPECT_FALSE(tt::fileExists(board.path("/mnt/data/user/100/6/1")));
}

TEST_F(FaceCam, RenameToItsOwnIdKeepsThePhotos) {
    // A copy of a folder onto itself would truncate every photo in it.
    std::string dir = board.path("/mnt/data/user/100/7");
    ASSERT_EQ(system(("mkdir -p " + dir).c_str()), 0);
    ASSERT_TRUE(tt::writeFile(dir + "/udi0.jpg", "photo"));
    send(2412, 0, 0, userRecord("1007", 0x01, 0x16, "1007"));
    EXPECT_TRUE(proc.waitOutput("nothing to move", 5s)) << proc.output();
    EXPECT_TRUE(tt::waitFor([&] { return fCmd() == 0; }, 5s));
    EXPECT_EQ(tt::readFile(dir + "/udi0.jpg"), "photo");
    EXPECT_FALSE(tt::fileExists(dir + "/udi0.jpg.part"));
}

} // namespace

namespace {

TEST(FaceCamLog, DayLogFpcKeepsTheLines) {
    tt::Board board;
    tt::Process proc;
    ASSERT_TRUE(proc.start("term_facecam", {"d", ""}));
    MsgQPacket hello;
    ASSERT_TRUE(tt::queueRecv(MSGQ_KEY_SERVER, MSGQ_ID_FACECAM, hello, 10s)) << proc.output();
    ASSERT_TRUE(tt::queueSend(MSGQ_KEY_CLIENT, tt::makePacket(MSGQ_ID_FACECAM, 2419)));
    ASSERT_TRUE(tt::queueSend(MSGQ_KEY_CLIENT, tt::makePacket(MSGQ_ID_FACECAM, 2001)));
    ASSERT_EQ(proc.wait(10s), 0) << proc.output();
    char day[16];
    time_t now = time(nullptr);
    struct tm tm;
    localtime_r(&now, &tm);
    strftime(day, sizeof day, "%Y%m%d", &tm);
    std::string log = tt::readFile(board.path(std::string("/mnt/data/logData/fpc_") + day + ".txt"));
    EXPECT_NE(log.find("Log start:"), std::string::npos) << log;
    EXPECT_NE(log.find("MQ_MCAM_FACE_PENDING_ON"), std::string::npos) << log;
    // One line a message: each "[INFO]" line starts with its time stamp.
    size_t lines = 0;
    for (size_t at = log.find("[INFO]"); at != std::string::npos; at = log.find("[INFO]", at + 1)) {
        ++lines;
        ASSERT_GE(at, 11u) << log;
        EXPECT_EQ(log[at - 11], '\n') << log.substr(at - 11, 40);
        EXPECT_EQ(log[at - 10], '[') << log.substr(at - 11, 40);
    }
    EXPECT_GE(lines, 2u) << log;
}

} // namespace
