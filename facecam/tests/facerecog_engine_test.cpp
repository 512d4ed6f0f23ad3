// The face engine's contract for both back ends: galleries created and kept,
// enrolment and counts, export and import, rename and delete, refused bytes;
// exact similarities of the scripted engine; the picture engine on a portrait.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>

#include <functional>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "RecognitionAPI.h"
#include "facekit.h"
#include "scenestamp.h"
#include "testsupport.h"

namespace {

typedef std::vector<uint8_t> Frame;

using facekit::pictureFrame;

Frame sceneFrame(uint32_t scene) {
    Frame f(720 * 1024 * 3 / 2, 128);
    fr_writeSceneStamp(f.data(), scene);
    return f;
}

const char *kScenario =
    "# scene x y w h quality token match stranger\n"
    "1 100 200 300 300 85 alice 88 69\n"
    "2 120 210 290 290 90 alice 95 40\n"
    "3 110 220 300 300 85 bob 88 69\n"
    "4 50 60 100 100 30 small 90 10\n"
    "4 300 400 250 250 80 big 90 10\n";

// What one back end needs for the contract: shots of one person, a probe of
// that person and a frame without a face.
struct Kit {
    const char *name;
    std::function<void(tt::Board &)> prepare;
    std::function<Frame(int)> shot;
    std::function<Frame()> probe;
};

void PrintTo(const Kit &k, std::ostream *os) { *os << k.name; }

cv::Mat astronaut() {
    static cv::Mat m = cv::imread(tt::sourceDir() + "/tests/data/faces/astronaut.png", cv::IMREAD_COLOR);
    return m;
}

const Kit kKits[] = {
    {"scripted",
     [](tt::Board &b) { ASSERT_TRUE(tt::writeFile(b.path("/etc/face-scenario"), kScenario)); },
     [](int i) { return sceneFrame(i % 2 ? 1 : 2); }, [] { return sceneFrame(1); }},
    {"picture", [](tt::Board &) { ASSERT_FALSE(astronaut().empty()); },
     [](int i) { return pictureFrame(astronaut(), 2.1 + 0.03 * i, 224, 113, 4 * i, -3 * i); },
     [] { return pictureFrame(astronaut(), 1.9, 224, 113, 50, -40); }},
};

class EngineContract : public ::testing::TestWithParam<Kit> {
  protected:
    void SetUp() override {
        GetParam().prepare(board);
        a = board.path("/mnt/data/user/a.db");
        b = board.path("/mnt/data/user/b.db");
    }
    void TearDown() override { RecognitionAPI_release(); }
    void enrollPerson(const char *name, int shots) {
        for (int i = 0; i < shots; i++) {
            Frame f = GetParam().shot(i);
            ASSERT_EQ(RecognitionAPI_enroll(f.data()), 0) << "shot " << i;
        }
        ASSERT_EQ(RecognitionAPI_finalizeEnroll(name), 0);
    }
    _FaceRecognitionInfo identify() {
        Frame p = GetParam().probe();
        _FaceRecognitionInfo info{};
        EXPECT_GE(RecognitionAPI_recognize(p.data(), FR_MODE_IDENTIFY, 1), 1);
        EXPECT_EQ(RecognitionAPI_getFaceRecognitionInfo(&info, 0), 0);
        return info;
    }
    tt::Board board;
    std::string a, b;
};

TEST_P(EngineContract, GalleryIsCreatedAndKeepsEnrolledPersons) {
    EXPECT_EQ(RecognitionAPI_release(), 0) << "release with nothing open";
    ASSERT_EQ(RecognitionAPI_initialize(720, 1024, 0, a.c_str(), 10), 0);
    EXPECT_TRUE(tt::fileExists(a));
    EXPECT_EQ(RecognitionAPI_initialize(720, 1024, 0, b.c_str(), 10), FR_ERR_STATE)
        << "one engine at a time";
    EXPECT_EQ(RecognitionAPI_getNbrOfPersons(), 0);
    enrollPerson("7351982", 4);
    EXPECT_EQ(RecognitionAPI_finalizeEnroll("7351982"), 0) << "a repeated finalize";
    EXPECT_EQ(RecognitionAPI_getNbrOfPersons(), 1);
    int shots = RecognitionAPI_getNumberOfTrainedFaces("7351982");
    EXPECT_GE(shots, 1);
    EXPECT_LE(shots, 4);
    EXPECT_EQ(RecognitionAPI_getNumberOfTrainedFaces("nobody"), 0);
    // Written through: a second process reading the file now sees the person.
    EXPECT_EQ(RecognitionAPI_release(), 0);
    ASSERT_EQ(RecognitionAPI_initialize(720, 1024, 0, a.c_str(), 10), 0);
    EXPECT_EQ(RecognitionAPI_getNbrOfPersons(), 1);
    EXPECT_EQ(RecognitionAPI_getNumberOfTrainedFaces("7351982"), shots);
    _FaceRecognitionInfo info = identify();
    EXPECT_STREQ(info.name, "7351982");
    EXPECT_GE(info.similarity, 88);
}

TEST_P(EngineContract, TemplatesMoveBetweenGalleries) {
    ASSERT_EQ(RecognitionAPI_initialize(720, 1024, 0, a.c_str(), 10), 0);
    enrollPerson("alice", 4);
    int len = 0;
    uint8_t *data = nullptr;
    ASSERT_EQ(RecognitionAPI_getFaceTemplatesOfPerson("alice", &len, &data), 0);
    std::vector<uint8_t> block(data, data + len);
    EXPECT_EQ(RecognitionAPI_getFaceTemplatesOfPerson("nobody", &len, &data), FR_ERR_UNKNOWN);
    RecognitionAPI_release();
    ASSERT_EQ(RecognitionAPI_initialize(720, 1024, 0, b.c_str(), 10), 0);
    ASSERT_EQ(RecognitionAPI_addFaceTemplatesOfPerson("bob", (int)block.size(), block.data()), 0);
    EXPECT_EQ(RecognitionAPI_addFaceTemplatesOfPerson("bob", (int)block.size(), block.data()), 0);
    EXPECT_EQ(RecognitionAPI_getNbrOfPersons(), 1);
    EXPECT_GE(RecognitionAPI_getNumberOfTrainedFaces("bob"), 1);
    EXPECT_LE(RecognitionAPI_getNumberOfTrainedFaces("bob"), 4) << "no duplicates";
    _FaceRecognitionInfo info = identify();
    EXPECT_STREQ(info.name, "bob");
    EXPECT_GE(info.similarity, 88);
}

TEST_P(EngineContract, RenameAndDelete) {
    ASSERT_EQ(RecognitionAPI_initialize(720, 1024, 0, a.c_str(), 10), 0);
    enrollPerson("alice", 2);
    int n = RecognitionAPI_getNumberOfTrainedFaces("alice");
    EXPECT_EQ(RecognitionAPI_changePersonName("alice", "carol"), 0);
    EXPECT_EQ(RecognitionAPI_getNumberOfTrainedFaces("alice"), 0);
    EXPECT_EQ(RecognitionAPI_getNumberOfTrainedFaces("carol"), n);
    EXPECT_EQ(RecognitionAPI_changePersonName("alice", "dave"), FR_ERR_UNKNOWN);
    EXPECT_EQ(RecognitionAPI_deletePersonWithName("carol"), 0);
    EXPECT_EQ(RecognitionAPI_deletePersonWithName("carol"), FR_ERR_UNKNOWN);
    EXPECT_EQ(RecognitionAPI_getNbrOfPersons(), 0);
    RecognitionAPI_release();
    ASSERT_EQ(RecognitionAPI_initialize(720, 1024, 0, a.c_str(), 10), 0);
    EXPECT_EQ(RecognitionAPI_getNbrOfPersons(), 0) << "the deletion was written";
}

TEST_P(EngineContract, ForeignOrDamagedBytesAreRefused) {
    ASSERT_EQ(RecognitionAPI_initialize(720, 1024, 0, a.c_str(), 10), 0);
    enrollPerson("alice", 2);
    int len = 0;
    uint8_t *data = nullptr;
    ASSERT_EQ(RecognitionAPI_getFaceTemplatesOfPerson("alice", &len, &data), 0);
    std::vector<uint8_t> good(data, data + len);
    std::vector<uint8_t> truncated(good.begin(), good.end() - 7);
    std::vector<uint8_t> flipped = good;
    flipped[flipped.size() / 2] ^= 0x40;
    std::vector<uint8_t> garbage(good.size());
    for (size_t i = 0; i < garbage.size(); i++)
        garbage[i] = (uint8_t)(i * 131 + 7);
    std::vector<uint8_t> tiny = {'T', 'F', 'T', 'B'};
    for (auto *bytes : {&truncated, &flipped, &garbage, &tiny}) {
        int r = RecognitionAPI_addFaceTemplatesOfPerson("eve", (int)bytes->size(), bytes->data());
        EXPECT_TRUE(r == FR_ERR_DATA || r == FR_ERR_ARG) << r;
    }
    EXPECT_EQ(RecognitionAPI_getNumberOfTrainedFaces("eve"), 0);
    EXPECT_EQ(RecognitionAPI_getNbrOfPersons(), 1);
    RecognitionAPI_release();
    // A gallery that is not ours is refused and kept aside; the engine starts empty.
    ASSERT_TRUE(tt::writeFile(b, "not a gallery at all"));
    EXPECT_EQ(RecognitionAPI_initialize(720, 1024, 0, b.c_str(), 10), 0);
    EXPECT_EQ(RecognitionAPI_getNbrOfPersons(), 0);
    EXPECT_EQ(tt::readFile(b + ".bad"), "not a gallery at all");
    RecognitionAPI_release();
    // A name that is empty or too long is refused.
    ASSERT_EQ(RecognitionAPI_initialize(720, 1024, 0, a.c_str(), 10), 0);
    EXPECT_EQ(RecognitionAPI_finalizeEnroll(""), FR_ERR_ARG);
    EXPECT_EQ(RecognitionAPI_finalizeEnroll(std::string(40, 'x').c_str()), FR_ERR_ARG);
}

INSTANTIATE_TEST_SUITE_P(Backends, EngineContract, ::testing::ValuesIn(kKits),
                         [](const ::testing::TestParamInfo<Kit> &i) { return std::string(i.param.name); });

// The scripted engine gives the scene's similarities exactly.
TEST(ScriptedEngine, SimilaritiesAndQualitiesAreTheScenes) {
    tt::Board board;
    ASSERT_TRUE(tt::writeFile(board.path("/etc/face-scenario"), kScenario));
    std::string g = board.path("/mnt/data/user/s.db");
    ASSERT_EQ(RecognitionAPI_initialize(720, 1024, 0, g.c_str(), 10), 0);
    Frame s1 = sceneFrame(1);
    ASSERT_EQ(RecognitionAPI_enroll(s1.data()), 0);
    ASSERT_EQ(RecognitionAPI_finalizeEnroll("alice"), 0);
    struct Case {
        uint32_t scene;
        int faces, similarity, quality, width;
    } cases[] = {
        {1, 1, 88, 85, 300},  // the same token: the scene's match value
        {3, 1, 69, 85, 300},  // another token: the stranger value
        {4, 2, 10, 80, 250},  // largest face first
        {9, 0, 0, 0, 0},      // a scene without faces
    };
    for (const Case &c : cases) {
        Frame f = sceneFrame(c.scene);
        EXPECT_EQ(RecognitionAPI_recognize(f.data(), FR_MODE_IDENTIFY, 1), c.faces) << c.scene;
        _FaceRecognitionInfo info{};
        if (c.faces == 0) {
            EXPECT_EQ(RecognitionAPI_getFaceRecognitionInfo(&info, 0), FR_ERR_ARG);
            continue;
        }
        ASSERT_EQ(RecognitionAPI_getFaceRecognitionInfo(&info, 0), 0);
        EXPECT_EQ(info.similarity, c.similarity) << c.scene;
        EXPECT_EQ(info.quality, c.quality) << c.scene;
        EXPECT_EQ(info.width, c.width) << c.scene;
        EXPECT_EQ(RecognitionAPI_getFaceRecognitionInfo(&info, c.faces), FR_ERR_ARG);
    }
    Frame none(720 * 1024 * 3 / 2, 128);
    EXPECT_EQ(RecognitionAPI_recognize(none.data(), FR_MODE_DETECT, 1), 0) << "no stamp, no face";
    EXPECT_EQ(RecognitionAPI_enroll(none.data()), FR_ERR_NOFACE);
    RecognitionAPI_release();
}

// The picture engine finds the portrait's face and knows it again shifted and rescaled.
TEST(PictureEngine, FindsAndIdentifiesThePortrait) {
    tt::Board board;
    cv::Mat pic = astronaut();
    ASSERT_FALSE(pic.empty());
    std::string g = board.path("/mnt/data/user/p.db");
    ASSERT_EQ(RecognitionAPI_initialize(720, 1024, 0, g.c_str(), 10), 0);
    Frame f = pictureFrame(pic, 2.2, 224, 113);
    ASSERT_EQ(RecognitionAPI_recognize(f.data(), FR_MODE_DETECT, 1), 1);
    _FaceRecognitionInfo info{};
    ASSERT_EQ(RecognitionAPI_getFaceRecognitionInfo(&info, 0), 0);
    // The face (about 95 of 512 pixels) at 2.2 x 720 / 512 scale, centred.
    EXPECT_NEAR(info.width, 95 * 2.2 * 720 / 512, 40);
    EXPECT_NEAR(info.x + info.width / 2, 360, 40);
    EXPECT_NEAR(info.y + info.height / 2, 512, 40);
    EXPECT_GE(info.quality, 80);
    EXPECT_EQ(info.similarity, 0) << "detection only";
    for (int i = 0; i < 10; i++) {
        Frame s = pictureFrame(pic, 2.1 + 0.02 * i, 224, 113, 3 * i, -2 * i);
        ASSERT_EQ(RecognitionAPI_enroll(s.data()), 0);
    }
    ASSERT_EQ(RecognitionAPI_finalizeEnroll("astronaut"), 0);
    Frame shifted = pictureFrame(pic, 1.8, 224, 113, -60, 50);
    ASSERT_EQ(RecognitionAPI_recognize(shifted.data(), FR_MODE_IDENTIFY, 1), 1);
    ASSERT_EQ(RecognitionAPI_getFaceRecognitionInfo(&info, 0), 0);
    EXPECT_STREQ(info.name, "astronaut");
    EXPECT_GE(info.similarity, 88);
    // The mirrored portrait is another face to the matcher.
    cv::Mat mirrored;
    cv::flip(pic, mirrored, 1);
    Frame other = pictureFrame(mirrored, 2.2, 512 - 224, 113);
    ASSERT_EQ(RecognitionAPI_recognize(other.data(), FR_MODE_IDENTIFY, 1), 1);
    ASSERT_EQ(RecognitionAPI_getFaceRecognitionInfo(&info, 0), 0);
    EXPECT_LT(info.similarity, 70);
    RecognitionAPI_release();
}

} // namespace
