// The face road of term_facecam with the scripted engine, as term_main sees
// it: the face boxes (1402) and the face seen (1403) of enrolment, the
// recognition results (1202) with their photos and thumbnails, the
// enrolment progress (1401) with the files it leaves, and refused input.
#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "RecognitionAPI.h"
#include "scenestamp.h"
#include "term/codes.h"
#include "term/facecmd.h"
#include "term/rec_face.h"
#include "term/records.h"
#include "term/shm.h"
#include "testsupport.h"

using namespace std::chrono_literals;

namespace {

// SCENE X Y W H QUALITY TOKEN MATCH STRANGER
const char kScenario[] =
    "1 200 300 300 300 90 TA 95 40\n"
    "2 200 300 300 300 90 TB 95 40\n"
    "3 200 300 300 300 90 TX 60 60\n"   // nobody's face
    "4 100 100 200 200 90 TA 99 40\n"   // two faces: A small and very like,
    "4 300 300 300 300 90 TB 80 40\n"   // B larger and less like
    "5 200 300 300 300 90 TA 87 40\n"
    "6 200 300 300 300 90 TA 88 40\n"
    "7 200 300 300 300 90 TA 70 40\n"
    "8 200 300 300 300 90 TA 71 40\n"
    "9 200 300 300 300 90 TC 95 40\n"
    "20 200 300 300 300 90 TE 95 40\n"  // the face enrolled
    "21 200 300 300 300 90 TF 95 40\n"
    "30 100 150 300 300 79 TE 95 40\n"  // box table
    "31 100 150 214 300 80 TE 95 40\n"
    "32 100 150 215 300 80 TE 95 40\n"
    "33 100 150 410 300 80 TE 95 40\n"
    "34 100 150 411 300 80 TE 95 40\n";

struct Person {
    const char *uid;
    uint32_t scene;
};

std::vector<uint8_t> sceneFrame(uint32_t scene) {
    std::vector<uint8_t> f(720 * 1024 * 3 / 2, 128);
    fr_writeSceneStamp(f.data(), scene);
    return f;
}

std::vector<uint8_t> userRecord(const std::string &uid, uint8_t flag) {
    std::vector<uint8_t> r(FUSER_RECORD_SIZE, 0);
    memcpy(r.data() + FUSER_OFF_UID, uid.data(), uid.size() < 16 ? uid.size() : 16);
    r[FUSER_OFF_TYPE] = 0x16;
    r[FUSER_OFF_FLAG] = flag;
    return r;
}

struct Msg {
    long mtype;
    int cmd;
    uint8_t p1, p2;
    std::vector<uint8_t> data;
    int32_t i32(size_t off) const {
        int32_t v = 0;
        if (data.size() >= off + 4)
            memcpy(&v, data.data() + off, 4);
        return v;
    }
};

// Reads what term_facecam sends term_main on the server queue.
class ServerInbox {
  public:
    ServerInbox() {
        th_ = std::thread([this] {
            while (run_) {
                MsgQPacket p;
                if (!tt::queueRecv(MSGQ_KEY_SERVER, 0, p, 50ms))
                    continue;
                Msg m{p.mtype, p.cmd, p.p1, p.p2, {}};
                m.data.assign(p.data, p.data + (p.len <= MSGQ_DATA_MAX ? p.len : MSGQ_DATA_MAX));
                std::lock_guard<std::mutex> l(mu_);
                all_.push_back(std::move(m));
            }
        });
    }
    ~ServerInbox() {
        run_ = false;
        th_.join();
    }
    std::vector<Msg> of(int cmd, int p2 = -1) {
        std::lock_guard<std::mutex> l(mu_);
        std::vector<Msg> out;
        for (auto &m : all_)
            if (m.cmd == cmd && (p2 < 0 || m.p2 == p2))
                out.push_back(m);
        return out;
    }
    bool wait(int cmd, int p2 = -1, size_t n = 1, std::chrono::milliseconds t = 10s) {
        return tt::waitFor([&] { return of(cmd, p2).size() >= n; }, t);
    }
    void clear() {
        std::lock_guard<std::mutex> l(mu_);
        all_.clear();
    }

  private:
    std::atomic<bool> run_{true};
    std::mutex mu_;
    std::vector<Msg> all_;
    std::thread th_;
};

class FaceRoad : public ::testing::Test {
  protected:
    // The gallery holds these persons before the daemon starts.
    void start(const std::vector<Person> &persons = {}) {
        ASSERT_TRUE(tt::writeFile(board.path("/etc/face-scenario"), kScenario));
        if (!persons.empty()) {
            mkdir(board.path("/mnt/data").c_str(), 0755);
            mkdir(board.path("/mnt/data/user").c_str(), 0755);
            std::string g = board.path("/mnt/data/user/vd_1toN_user.db");
            ASSERT_EQ(RecognitionAPI_initialize(720, 1024, 0, g.c_str(), 10), 0);
            for (const Person &p : persons) {
                auto f = sceneFrame(p.scene);
                ASSERT_EQ(RecognitionAPI_enroll(f.data()), 0);
                ASSERT_EQ(RecognitionAPI_finalizeEnroll(p.uid), 0);
            }
            RecognitionAPI_release();
        }
        ASSERT_TRUE(proc.start("term_facecam"));
        ASSERT_TRUE(inbox.wait(1001)) << proc.output();
        ASSERT_TRUE(tt::waitFor(
            [&] {
                base = (uint8_t *)sm_getSharedMemory(nullptr, 0);
                return base && sm_ld32(&common()->flagFacea) == SHM_CREATION_WORD;
            },
            10s));
        ASSERT_TRUE(tt::waitFor([&] { return opens() >= 1; }, 10s)) << proc.output();
        sm_st32(&common()->camOpMode, 1);
    }
    void TearDown() override {
        if (proc.running()) {
            send(2001);
            EXPECT_EQ(proc.wait(10s), 0) << proc.output();
        }
    }
    sCommon *common() { return (sCommon *)base; }
    faceaBlock *block() { return (faceaBlock *)(base + SHM_OFF_FACEA); }
    uint32_t fCmd() { return (uint32_t)sm_ld32(&common()->fCmd); }
    void send(int cmd, uint8_t p1 = 0, uint8_t p2 = 0, const std::vector<uint8_t> &data = {}) {
        ASSERT_TRUE(tt::queueSend(MSGQ_KEY_CLIENT, tt::makePacket(MSGQ_ID_FACECAM, cmd, p1, p2, data)));
    }
    int opens() {
        std::string log = tt::readFile(board.path("/tmp/face-engine.log"));
        int n = 0;
        for (size_t p = 0; (p = log.find(" open ", p)) != std::string::npos; p++)
            n++;
        return n;
    }
    void scene(uint32_t n) { ASSERT_EQ(board.act({"face-scene", std::to_string(n)}), 0); }
    // 2401: thumbnail mode, level, face option, device option, manual threshold, fail-face.
    void configure(std::vector<uint8_t> settings) {
        std::string before = proc.output();
        send(2401, 0, 0, settings);
        ASSERT_TRUE(tt::waitFor([&] { return proc.output().size() > before.size() && lastThreshold(proc.output().substr(before.size())) > 0 && fCmd() == 0; }, 5s))
            << proc.output();
    }
    static int lastThreshold(const std::string &out) {
        const std::string key = "face_update_configuration() : threshold value = ";
        size_t p = out.rfind(key);
        return p == std::string::npos ? -1 : atoi(out.c_str() + p + key.size());
    }
    void recognise() {
        send(2411);
        ASSERT_TRUE(tt::waitFor([&] { return fCmd() == FCMD_RECOG_START; }, 5s));
    }
    std::string text(const char *field, size_t n) { return std::string(field, strnlen(field, n)); }
    bool isJpeg(const std::string &path) {
        cv::Mat m = cv::imread(path);
        return !m.empty() && tt::readFile(path).compare(0, 2, "\xFF\xD8") == 0;
    }
    tt::Board board;
    tt::Process proc;
    ServerInbox inbox;
    uint8_t *base = nullptr;
};

// ---- Enrolment stage 1: boxes and the face seen ----------------------------

struct BoxCase {
    uint32_t scene;
    bool box;      // 1402 sent
    int w;         // its mapped width
    bool seen;     // 1403 sent
};

void PrintTo(const BoxCase &c, std::ostream *os) { *os << "scene " << c.scene; }

class FaceRoadBoxes : public FaceRoad, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(FaceRoadBoxes, QualityAndWidthDecide) {
    const BoxCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start());
    send(2405, 0, 0, userRecord("7351982", 0x01));
    ASSERT_TRUE(tt::waitFor([&] { return fCmd() == FCMD_ENROLL_START; }, 5s));
    scene(c.scene);
    if (!c.box) {
        // Frames come at several a second: none of them in a second and a half.
        std::this_thread::sleep_for(1500ms);
        EXPECT_TRUE(inbox.of(1402).empty());
        EXPECT_TRUE(inbox.of(1403).empty());
        return;
    }
    ASSERT_TRUE(inbox.wait(1402, -1, 3)) << proc.output();
    Msg b = inbox.of(1402)[0];
    EXPECT_EQ(b.mtype, MSGQ_ID_FACECAM);
    ASSERT_EQ(b.data.size(), (size_t)TRESULT_SIZE);
    // The box on the preview, computed in single precision (double would
    // give y 44 and height 250).
    EXPECT_EQ(b.i32(0), 59);
    EXPECT_EQ(b.i32(4), 43);
    EXPECT_EQ(b.i32(8), c.w);
    EXPECT_EQ(b.i32(12), 249);
    EXPECT_EQ(std::vector<uint8_t>(b.data.begin() + 16, b.data.end()), std::vector<uint8_t>(120, 0));
    if (c.seen) {
        ASSERT_TRUE(inbox.wait(1403));
        EXPECT_EQ(inbox.of(1403)[0].p2, 1);
    }
    size_t boxes = inbox.of(1402).size();
    ASSERT_TRUE(inbox.wait(1402, -1, boxes + 3));
    EXPECT_EQ(inbox.of(1403).size(), c.seen ? 1u : 0u) << "once per stage";
}

const BoxCase kBoxes[] = {
    {30, false, 0, false},  // quality 79
    {31, true, 159, false},
    {32, true, 160, true},
    {33, true, 290, true},
    {34, true, 291, false},
};

INSTANTIATE_TEST_SUITE_P(Table, FaceRoadBoxes, ::testing::ValuesIn(kBoxes),
                         [](const ::testing::TestParamInfo<BoxCase> &i) {
                             return "scene" + std::to_string(i.param.scene);
                         });

// ---- Thresholds -------------------------------------------------------------

TEST_F(FaceRoad, ThresholdByLevelManualValueAndCamera) {
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(proc.waitOutput("initT4FaceEngine() : threshold value = 86.000", 1s));
    struct {
        uint8_t camera;  // 2415 p1: 1 colour, 2 the further infrared mode, 3 infrared
        uint8_t level, manual;
        int threshold;
    } cases[] = {
        {1, 0, 0, 86}, {1, 1, 0, 87}, {1, 2, 0, 88}, {2, 2, 0, 86},
        {2, 2, 90, 88}, {1, 0, 90, 90}, {3, 1, 0, 87},
    };
    for (auto c : cases) {
        send(2415, c.camera, 0);
        std::string before = proc.output();
        send(2401, 0, 0, {0, c.level, 0, 0, c.manual, 0});
        ASSERT_TRUE(tt::waitFor([&] { return lastThreshold(proc.output().substr(before.size())) > 0; }, 5s));
        EXPECT_EQ(lastThreshold(proc.output().substr(before.size())), c.threshold)
            << int(c.camera) << " " << int(c.level) << " " << int(c.manual);
    }
}

// ---- Recognition ------------------------------------------------------------

TEST_F(FaceRoad, CandidatesBoxesAndReportsByTheBounds) {
    ASSERT_NO_FATAL_FAILURE(start({{"1001", 1}, {"2002", 2}}));
    ASSERT_NO_FATAL_FAILURE(configure({0, 2, 0, 1, 0, 0}));  // threshold 88
    ASSERT_NO_FATAL_FAILURE(recognise());
    struct {
        uint32_t scene;
        int similarity;  // reported with 1202, -1: none
        bool box;        // 1402 sent
    } cases[] = {{7, 70, false}, {8, 71, true}, {5, 87, true}, {6, 88, false}, {3, -1, true}};
    for (auto c : cases) {
        SCOPED_TRACE(c.scene);
        scene(c.scene);
        if (c.similarity >= 0)
            ASSERT_TRUE(tt::waitFor([&] {
                auto r = inbox.of(1202, 1);
                return !r.empty() && r.back().i32(0) == c.similarity;
            }, 5s)) << proc.output();
        else
            ASSERT_TRUE(tt::waitFor([&] { return !inbox.of(1402).empty() && inbox.of(1402).back().i32(8) == 217; }, 5s));
        // From here on only frames of this scene.
        inbox.clear();
        ASSERT_TRUE(inbox.wait(c.similarity >= 0 ? 1202 : 1402, -1, 3)) << proc.output();
        EXPECT_EQ(!inbox.of(1402).empty(), c.box);
        if (c.similarity < 0) {
            EXPECT_TRUE(inbox.of(1202).empty());
            continue;
        }
        Msg r = inbox.of(1202)[0];
        EXPECT_EQ(r.mtype, MSGQ_ID_AUTH);
        EXPECT_EQ(r.p1, 1);
        EXPECT_EQ(r.p2, 1);
        ASSERT_EQ(r.data.size(), 4u);
        EXPECT_EQ(text(common()->recogUid, 32), "1001");
        if (c.box) {
            Msg b = inbox.of(1402)[0];
            EXPECT_EQ(b.p1, 1);
            EXPECT_EQ(b.p2, 0);
            EXPECT_EQ(b.data.size(), (size_t)TRESULT_SIZE);
        }
    }
}

TEST_F(FaceRoad, MatchLeavesTheThumbnailForTermMain) {
    ASSERT_NO_FATAL_FAILURE(start({{"1001", 1}}));
    ASSERT_NO_FATAL_FAILURE(configure({0, 0, 0, 1, 0, 0}));
    ASSERT_NO_FATAL_FAILURE(recognise());
    sm_st32(&common()->recogHold, 1);  // one report: its name stays in the block
    scene(1);
    ASSERT_TRUE(inbox.wait(1202, 1)) << proc.output();
    // term_main takes the thumbnail name with the result and asks for the file.
    sm_st32(&block()->thumbRequest, 1);
    sm_st32(&block()->thumbBusy, 1);
    std::string asked = text(block()->thumbName, 32);
    EXPECT_EQ(inbox.of(1202, 1)[0].i32(0), 95);
    EXPECT_EQ(text(common()->recogUid, 32), "1001");
    std::string name = text(block()->thumbName, 32);
    // "YYYYMMDD/HH/MMSS.jpg"
    const std::string shape = "dddddddd/dd/dddd.jpg";
    bool dated = name.size() == shape.size();
    for (size_t i = 0; dated && i < shape.size(); i++)
        dated = shape[i] == 'd' ? isdigit((unsigned char)name[i]) != 0 : name[i] == shape[i];
    EXPECT_TRUE(dated) << name;
    ASSERT_TRUE(tt::waitFor([&] { return sm_ld32(&block()->thumbBusy) == 0; }, 5s)) << proc.output();
    EXPECT_EQ(sm_ld32(&block()->thumbRequest), 0);
    ASSERT_TRUE(inbox.wait(1404));
    EXPECT_EQ(text(block()->thumbName, 32), asked) << "kept until the thumbnail is written";
    std::string file = board.path("/mnt/data/thumb/" + asked);
    cv::Mat thumb = cv::imread(file);
    ASSERT_FALSE(thumb.empty()) << file;
    // The box widened by 80 on each side: 201 + 160 wide from x 46.
    EXPECT_EQ(thumb.cols, 217 + 160);
}

struct ThumbCase {
    const char *label;
    uint8_t thumbMode;
    int32_t recogMode;
    const char *name;  // the face block name that goes with the match
};

void PrintTo(const ThumbCase &c, std::ostream *os) { *os << c.label; }

class FaceRoadThumbModes : public FaceRoad, public ::testing::WithParamInterface<ThumbCase> {};

TEST_P(FaceRoadThumbModes, MatchNameFollowsTheModes) {
    const ThumbCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start({{"1001", 1}}));
    ASSERT_NO_FATAL_FAILURE(configure({c.thumbMode, 0, 0, 1, 0, 0}));
    ASSERT_NO_FATAL_FAILURE(recognise());
    sm_st32(&common()->recogMode, c.recogMode);
    sm_st32(&common()->recogHold, 1);
    scene(1);
    ASSERT_TRUE(inbox.wait(1202, 1)) << proc.output();
    EXPECT_EQ(inbox.of(1202, 1)[0].i32(0), 95);
    EXPECT_EQ(text(common()->recogUid, 32), "1001");
    EXPECT_EQ(text(block()->thumbName, sizeof block()->thumbName), c.name);
    if (c.thumbMode == 3) {
        EXPECT_TRUE(isJpeg(board.path(c.name))) << proc.output();
    }
    EXPECT_TRUE(proc.running());
}

const ThumbCase kThumbModes[] = {
    {"PhotoWithTheMatch", 3, 0, "/home/thumbnail.jpg"},
    {"NoNameOutsideTheCheckModes", 0, 2, ""},
};

INSTANTIATE_TEST_SUITE_P(Table, FaceRoadThumbModes, ::testing::ValuesIn(kThumbModes),
                         [](const ::testing::TestParamInfo<ThumbCase> &i) { return i.param.label; });

TEST_F(FaceRoad, TwoCandidatesTheLargerBoxIsReported) {
    ASSERT_NO_FATAL_FAILURE(start({{"1001", 1}, {"2002", 2}}));
    ASSERT_NO_FATAL_FAILURE(configure({0, 0, 0, 1, 0, 0}));  // threshold 86
    ASSERT_NO_FATAL_FAILURE(recognise());
    scene(4);
    ASSERT_TRUE(inbox.wait(1202, 1)) << proc.output();
    Msg r = inbox.of(1202, 1)[0];
    EXPECT_EQ(r.i32(0), 80) << "the larger face, not the more similar";
    EXPECT_EQ(text(common()->recogUid, 32), "2002");
    ASSERT_TRUE(inbox.wait(1402));
    Msg b = inbox.of(1402)[0];
    EXPECT_EQ(b.p1, 2);
    EXPECT_EQ(b.p2, 0);
    EXPECT_EQ(b.i32(8), (int)(0.67f * 300 + 16));
}

TEST_F(FaceRoad, RepeatSuppressionComparesWholeIds) {
    ASSERT_NO_FATAL_FAILURE(start({{"10011", 9}, {"1001", 1}}));
    ASSERT_NO_FATAL_FAILURE(configure({0, 0, 0, 1, 0, 0}));
    ASSERT_NO_FATAL_FAILURE(recognise());
    sm_st32(&common()->recogHold, 1);
    scene(9);
    ASSERT_TRUE(inbox.wait(1202, 1)) << proc.output();
    EXPECT_EQ(text(common()->recogUid, 32), "10011");
    // The same person stays in front of the camera: no second report.
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(inbox.of(1202, 1).size(), 1u);
    // "1001" is a prefix of the last id but another person.
    scene(1);
    ASSERT_TRUE(inbox.wait(1202, 1, 2)) << proc.output();
    EXPECT_EQ(text(common()->recogUid, 32), "1001");
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(inbox.of(1202, 1).size(), 2u);
}

TEST_F(FaceRoad, FailFaceTimerPhotoAndRestart) {
    ASSERT_NO_FATAL_FAILURE(start({{"1001", 1}}));
    ASSERT_NO_FATAL_FAILURE(configure({0, 0, 0, 1, 0, 1}));  // fail-face 1 + 2 = 3 s
    ASSERT_EQ(block()->failFaceSeconds, 3);
    ASSERT_NO_FATAL_FAILURE(recognise());
    auto t0 = std::chrono::steady_clock::now();
    scene(3);
    ASSERT_TRUE(inbox.wait(1202, 2, 1, 8s)) << proc.output();
    auto first = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(first, 2s);
    EXPECT_TRUE(inbox.of(1202, 2)[0].data.empty());
    EXPECT_TRUE(isJpeg(board.path("/home/failface.jpg")));
    EXPECT_TRUE(inbox.of(1202, 1).empty());
    // The timer starts again.
    ASSERT_TRUE(inbox.wait(1202, 2, 2, 8s));
    EXPECT_GE(std::chrono::steady_clock::now() - t0, first + 2s);
}

TEST_F(FaceRoad, NoFailFaceWithoutItsTime) {
    ASSERT_NO_FATAL_FAILURE(start({{"1001", 1}}));
    ASSERT_NO_FATAL_FAILURE(configure({0, 0, 0, 1, 0, 0}));
    ASSERT_NO_FATAL_FAILURE(recognise());
    scene(3);
    std::this_thread::sleep_for(4s);
    EXPECT_TRUE(inbox.of(1202).empty());
    EXPECT_FALSE(tt::fileExists(board.path("/home/failface.jpg")));
}

TEST_F(FaceRoad, DoorBellPhotoOncePerRing) {
    ASSERT_NO_FATAL_FAILURE(start({{"1001", 1}}));
    ASSERT_NO_FATAL_FAILURE(configure({0, 0, 0, 0, 0, 0}));
    ASSERT_NO_FATAL_FAILURE(recognise());
    sm_st32(&common()->doorRing, 1);
    scene(3);
    ASSERT_TRUE(inbox.wait(1202, 3)) << proc.output();
    EXPECT_TRUE(inbox.of(1202, 3)[0].data.empty());
    EXPECT_EQ(sm_ld32(&common()->doorRing), 0);
    std::string name = text(block()->thumbName, 32);
    EXPECT_TRUE(isJpeg(board.path("/mnt/data/Images/" + name))) << name;
    size_t boxes = inbox.of(1402).size();
    ASSERT_TRUE(inbox.wait(1402, -1, boxes + 5));
    EXPECT_EQ(inbox.of(1202, 3).size(), 1u);
}

// ---- Enrolment --------------------------------------------------------------

struct EnrolCase {
    const char *name;
    uint8_t flag;   // bit 5: per-user check user
    int keepPhotos;
};

void PrintTo(const EnrolCase &c, std::ostream *os) { *os << c.name; }

class FaceRoadEnrol : public FaceRoad, public ::testing::WithParamInterface<EnrolCase> {
  protected:
    // Stage 1 to 6 as term_main paces it; 1401 p2 1 to 5.
    void tenShots(const std::string &uid, uint8_t flag) {
        send(2405, 0, 0, userRecord(uid, flag));
        ASSERT_TRUE(tt::waitFor([&] { return fCmd() == FCMD_ENROLL_START; }, 5s));
        scene(20);
        ASSERT_TRUE(inbox.wait(1403)) << proc.output();
        send(2407, 0, 0);
        for (int step = 1; step <= 4; step++) {
            ASSERT_TRUE(inbox.wait(1401, step)) << step << proc.output();
            send(2407, 0, (uint8_t)step);
        }
        ASSERT_TRUE(inbox.wait(1401, 5)) << proc.output();
    }
};

TEST_P(FaceRoadEnrol, TenShotsLeaveThePhotosTemplatesAndGallery) {
    const EnrolCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(configure({0, 0, 0, 1, 0, 0}));
    sm_st32(&common()->keepEnrolPhotos, c.keepPhotos);
    ASSERT_NO_FATAL_FAILURE(tenShots("7351982", c.flag));
    std::vector<int> steps;
    for (auto &m : inbox.of(1401)) {
        steps.push_back(m.p2);
        EXPECT_TRUE(m.data.empty());
    }
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5}));
    std::string folder = board.path("/mnt/data/user/735/198/2");
    for (int n = 0; n < 5; n++) {
        std::string photo = folder + "/udi" + std::to_string(n) + ".jpg";
        EXPECT_EQ(isJpeg(photo), n == 0 || c.keepPhotos == 1) << photo;
    }
    EXPECT_EQ(text(block()->imageName, 32), "735/198/2/udi0.jpg");
    EXPECT_FALSE(tt::readFile(folder + "/7351982").empty()) << "the templates";
    EXPECT_EQ(text((char *)block() + 172, 96), "/mnt/data/user/735/198/2/7351982");
    EXPECT_EQ(text((char *)block() + 332, 64), "/mnt/data/user");
    send(2409);
    ASSERT_TRUE(tt::waitFor([&] { return fCmd() == 0 && sm_ld32(&common()->fCmdAck) == 2; }, 5s));
    // The person is in the gallery the user is recognised from.
    std::string gallery = (c.flag & 0x20) ? folder + "/vd_1to1_user.db"
                                          : board.path("/mnt/data/user/vd_1toN_user.db");
    ASSERT_EQ(RecognitionAPI_initialize(720, 1024, 0, gallery.c_str(), 10), 0);
    EXPECT_GE(RecognitionAPI_getNumberOfTrainedFaces("7351982"), 1);
    RecognitionAPI_release();
}

const EnrolCase kEnrol[] = {
    {"SearchAllOnePhoto", 0x01, 0},
    {"PerUserFivePhotos", 0x21, 1},
};

INSTANTIATE_TEST_SUITE_P(Table, FaceRoadEnrol, ::testing::ValuesIn(kEnrol),
                         [](const ::testing::TestParamInfo<EnrolCase> &i) { return std::string(i.param.name); });

TEST_F(FaceRoad, AlreadyEnrolledFaceEndsTheEnrolment) {
    ASSERT_NO_FATAL_FAILURE(start({{"5550001", 20}}));
    ASSERT_NO_FATAL_FAILURE(configure({0, 0, 0, 1, 0, 0}));
    send(2405, 0, 0, userRecord("7351982", 0x01));
    ASSERT_TRUE(tt::waitFor([&] { return fCmd() == FCMD_ENROLL_START; }, 5s));
    scene(20);
    ASSERT_TRUE(inbox.wait(1403)) << proc.output();
    send(2407, 0, 0);
    ASSERT_TRUE(inbox.wait(1401, 6)) << proc.output();
    Msg m = inbox.of(1401, 6)[0];
    EXPECT_EQ(m.p1, 0);
    ASSERT_EQ(m.data.size(), (size_t)TRESULT_SIZE);
    EXPECT_EQ(std::vector<uint8_t>(m.data.begin(), m.data.begin() + 104), std::vector<uint8_t>(104, 0));
    EXPECT_EQ(text((const char *)m.data.data() + 104, 32), "5550001");
    ASSERT_TRUE(tt::waitFor([&] { return (fCmd() & FCMD_GROUP_MODE) == 0; }, 5s));
    EXPECT_EQ(inbox.of(1401).size(), 1u);
    EXPECT_FALSE(tt::fileExists(board.path("/mnt/data/user/735/198/2/udi0.jpg")));
}

TEST_F(FaceRoad, CancelDeletesOnlyWhatItsOwnEnrolmentMade) {
    struct Case {
        const char *uid;
        uint8_t flag;       // 0: no enrolment of the id runs first
        uint32_t scene;
        const char *folder;
        bool deleted;
    } cases[] = {
        {"7351982", 0x01, 20, "/mnt/data/user/735/198/2", true},
        {"12345", 0x21, 21, "/mnt/data/user/123/45", false},    // too short an id
        {"5550001", 0, 0, "/mnt/data/user/555/000/1", false},  // no enrolment started
    };
    ASSERT_NO_FATAL_FAILURE(start({{"12345", 21}, {"5550001", 2}}));
    ASSERT_NO_FATAL_FAILURE(configure({0, 0, 0, 1, 0, 0}));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.uid);
        inbox.clear();
        std::string keep = board.path(std::string(c.folder) + "/keep.txt");
        // The folder of a longer id nested in this one is another user's.
        std::string nested = board.path(std::string(c.folder) + "/9/udi0.jpg");
        std::filesystem::create_directories(board.path(std::string(c.folder) + "/9"));
        ASSERT_TRUE(tt::writeFile(keep, "x"));
        ASSERT_TRUE(tt::writeFile(nested, "other"));
        size_t done = 0;
        for (size_t p = 0; (p = proc.output().find("face_enroll(DONE)", p)) != std::string::npos; p++)
            done++;
        if (c.flag) {
            send(2405, 0, 0, userRecord(c.uid, c.flag));
            ASSERT_TRUE(tt::waitFor([&] { return fCmd() == FCMD_ENROLL_START; }, 5s));
            scene(c.scene);
            ASSERT_TRUE(inbox.wait(1403)) << proc.output();
            send(2407, 0, 0);
            ASSERT_TRUE(inbox.wait(1401, 1)) << proc.output();
        } else {
            memset(common()->recogUid, 0, 32);
            memcpy(common()->recogUid, c.uid, strlen(c.uid));
        }
        send(2408);
        ASSERT_TRUE(tt::waitFor([&] {
            size_t n = 0;
            for (size_t p = 0; (p = proc.output().find("face_enroll(DONE)", p)) != std::string::npos; p++)
                n++;
            return n > done && (fCmd() & FCMD_GROUP_MODE) == 0;
        }, 5s)) << std::hex << fCmd();
        EXPECT_EQ(tt::fileExists(keep), !c.deleted);
        EXPECT_EQ(tt::readFile(nested), "other");
        send(2404);
        ASSERT_TRUE(tt::waitFor([&] { return fCmd() == 0; }, 5s));
    }
    // Only the enrolled person left the gallery.
    ASSERT_EQ(RecognitionAPI_initialize(720, 1024, 0, board.path("/mnt/data/user/vd_1toN_user.db").c_str(), 10), 0);
    EXPECT_EQ(RecognitionAPI_getNumberOfTrainedFaces("7351982"), 0);
    EXPECT_GE(RecognitionAPI_getNumberOfTrainedFaces("12345"), 1);
    EXPECT_GE(RecognitionAPI_getNumberOfTrainedFaces("5550001"), 1);
    RecognitionAPI_release();
}

// ---- Refused input ----------------------------------------------------------

TEST_F(FaceRoad, UnsafeThumbnailNameIsRefusedAndTheHandshakeEnds) {
    ASSERT_NO_FATAL_FAILURE(start({{"1001", 1}}));
    ASSERT_NO_FATAL_FAILURE(configure({0, 0, 0, 1, 0, 0}));
    ASSERT_NO_FATAL_FAILURE(recognise());
    sm_st32(&common()->recogHold, 1);  // one report, so the name stays
    scene(1);
    ASSERT_TRUE(inbox.wait(1202, 1)) << proc.output();
    for (const char *bad : {"../escape.jpg", "/etc/escape.jpg", "a/../../escape.jpg"}) {
        SCOPED_TRACE(bad);
        memset(block()->thumbName, 0, 32);
        memcpy(block()->thumbName, bad, strlen(bad));
        sm_st32(&block()->thumbRequest, 1);
        sm_st32(&block()->thumbBusy, 1);
        ASSERT_TRUE(tt::waitFor([&] { return sm_ld32(&block()->thumbBusy) == 0; }, 5s)) << proc.output();
        EXPECT_TRUE(inbox.of(1404).empty());
    }
    EXPECT_FALSE(tt::fileExists(board.path("/mnt/data/escape.jpg")));
    EXPECT_FALSE(tt::fileExists(board.path("/etc/escape.jpg")));
    EXPECT_TRUE(proc.waitOutput("thumbnail name refused", 1s));
}

TEST_F(FaceRoad, FaceEventsWithTheEngineClosedAreLoggedAndSurvived) {
    ASSERT_NO_FATAL_FAILURE(start({{"1001", 1}}));
    ASSERT_NO_FATAL_FAILURE(recognise());
    send(2418);  // release, the word stays on recognition
    ASSERT_TRUE(tt::waitFor([&] {
        return tt::readFile(board.path("/tmp/face-engine.log")).rfind(" close") != std::string::npos;
    }, 5s));
    sm_st32(&common()->fCmd, (int32_t)FCMD_RECOG_START);
    scene(1);
    EXPECT_TRUE(proc.waitOutput("recognition on a closed face engine", 5s)) << proc.output();
    // Out of sequence: complete and steps without an enrolment.
    send(2409);
    send(2407, 0, 3);
    ASSERT_TRUE(tt::waitFor([&] { return (fCmd() & FCMD_MODE_ENROLL) == 0; }, 5s)) << std::hex << fCmd();
    EXPECT_TRUE(inbox.of(1202).empty());
    EXPECT_TRUE(inbox.of(1401).empty());
    EXPECT_TRUE(proc.running());
}

} // namespace
