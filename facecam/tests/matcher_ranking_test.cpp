// The picture engine ranks a generated gallery as the plain matcher does
// (every template of every person, in name order, the first at the highest
// similarity wins): the best person and similarity for a probe, then the next
// best once that person is deleted, and so on down the ranking, ties included;
// again after the gallery is read back from its file and persons are merged
// by renames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "RecognitionAPI.h"
#include "facekit.h"
#include "testsupport.h"

namespace {

using facekit::Bytes;
const size_t kTpl = 4 + 6 * 6 * 59;

using facekit::exportedTemplates;
using facekit::pictureFrame;

// The plain matcher's similarity of two templates.
int similarity(const Bytes &a, const Bytes &b) {
    uint32_t dot = 0;
    for (size_t i = 4; i < kTpl; i++)
        dot += (uint32_t)a[i] * b[i];
    double bc = dot / (255.0 * 255.0 * 36);
    double s = 100.0 * (bc - 0.80) / (0.975 - 0.80);
    return (int)std::lround(std::min(100.0, std::max(0.0, s)));
}

// The plain matcher over every template, persons in name order.
std::pair<std::string, int> plainBest(const std::map<std::string, std::vector<Bytes>> &g, const Bytes &probe) {
    std::pair<std::string, int> best("", -1);
    for (auto &p : g)
        for (auto &t : p.second) {
            int s = similarity(probe, t);
            if (s > best.second)
                best = {p.first, s};
        }
    return best;
}

TEST(MatcherRanking, SameRankingAsThePlainMatcher) {
    tt::Board board;
    cv::Mat pic = cv::imread(tt::sourceDir() + "/tests/data/faces/astronaut.png", cv::IMREAD_COLOR);
    ASSERT_FALSE(pic.empty());
    cv::Mat mirrored;
    cv::flip(pic, mirrored, 1);
    std::string g = board.path("/mnt/data/user/rank.db");
    ASSERT_EQ(RecognitionAPI_initialize(720, 1024, 0, g.c_str(), 10), 0);

    // Real templates to start from: shots of the portrait and of its mirror image.
    auto shots = [&](const cv::Mat &m, double cx, const char *name) {
        for (int i = 0; i < 6; i++) {
            Bytes f = pictureFrame(m, 2.0 + 0.06 * i, cx, 113, 5 * i - 15, 4 * i - 10);
            EXPECT_EQ(RecognitionAPI_enroll(f.data()), 0);
        }
        EXPECT_EQ(RecognitionAPI_finalizeEnroll(name), 0);
        std::vector<Bytes> t = exportedTemplates(name);
        EXPECT_EQ(RecognitionAPI_deletePersonWithName(name), 0);
        return t;
    };
    std::vector<Bytes> base = shots(pic, 224, "baseA"), other = shots(mirrored, 512 - 224, "baseB");
    ASSERT_FALSE(base.empty());
    ASSERT_FALSE(other.empty());
    base.insert(base.end(), other.begin(), other.end());

    // 120 persons of 10 templates: base templates scaled and with noise,
    // some persons exact copies of others (ties broken by name).
    std::mt19937 rng(28);
    std::map<std::string, std::vector<Bytes>> gallery;
    // Adds templates to a person of the engine and of the model alike.
    auto store = [&](const char *name, const std::vector<Bytes> &ts) {
        Bytes b = facekit::templateBlock(ts, 2);
        if (RecognitionAPI_addFaceTemplatesOfPerson(name, (int)b.size(), b.data()) != 0)
            return false;
        std::vector<Bytes> &kept = gallery[name];
        for (auto &t : ts)
            if (std::find(kept.begin(), kept.end(), t) == kept.end())
                kept.push_back(t);
        return true;
    };
    for (int p = 0; p < 120; p++) {
        char name[16];
        snprintf(name, sizeof name, "%c%03d", "mkab"[p % 4], (p * 37) % 1000);
        std::vector<Bytes> ts;
        if (p % 9 == 8) {
            ts = gallery.begin()->second;
        } else {
            // Scaled down, a template's similarity falls with the scale.
            double scale = 0.8 + (rng() % 200) / 1000.0;
            for (int k = 0; k < 10; k++) {
                Bytes t = base[rng() % base.size()];
                for (size_t i = 4; i < t.size(); i++)
                    t[i] = (uint8_t)std::min(255.0, std::max(0.0, t[i] * scale + (int)(rng() % 7) - 3));
                ts.push_back(t);
            }
        }
        ASSERT_TRUE(store(name, ts)) << name;
    }
    ASSERT_EQ(RecognitionAPI_getNbrOfPersons(), (int)gallery.size());

    const Bytes probes[] = {pictureFrame(pic, 1.9, 224, 113, 50, -40), pictureFrame(mirrored, 2.2, 512 - 224, 113, -30, 20)};
    int walked = 0;
    for (const Bytes &frame : probes) {
        if (&frame != probes) {
            // Read back from the file, then merges: a person renamed onto
            // another keeps both template sets, the other its own name.
            RecognitionAPI_release();
            ASSERT_EQ(RecognitionAPI_initialize(720, 1024, 0, g.c_str(), 10), 0);
            ASSERT_EQ(RecognitionAPI_getNbrOfPersons(), (int)gallery.size());
            for (int m = 0; m < 6 && gallery.size() > 2; m++) {
                auto from = std::next(gallery.begin(), (m * 17) % gallery.size());
                auto to = std::next(gallery.begin(), (m * 29 + 5) % gallery.size());
                if (from == to)
                    continue;
                ASSERT_EQ(RecognitionAPI_changePersonName(from->first.c_str(), to->first.c_str()), 0);
                for (auto &t : from->second)
                    if (std::find(to->second.begin(), to->second.end(), t) == to->second.end())
                        to->second.push_back(t);
                gallery.erase(from);
            }
            ASSERT_EQ(RecognitionAPI_getNbrOfPersons(), (int)gallery.size());
        }
        ASSERT_EQ(RecognitionAPI_enroll(frame.data()), 0);
        ASSERT_EQ(RecognitionAPI_finalizeEnroll("zprobe"), 0);
        std::vector<Bytes> pt = exportedTemplates("zprobe");
        ASSERT_EQ(pt.size(), 1u);
        ASSERT_EQ(RecognitionAPI_deletePersonWithName("zprobe"), 0);
        // Persons near the probe itself, where the matcher's bounds are
        // nearly exact: scaled and noisy copies, and exact ones tying at the top.
        for (int k = 0; k < 12; k++) {
            char name[16];
            snprintf(name, sizeof name, "n%d%02d", (int)(&frame - probes), (k * 7) % 12);
            std::vector<Bytes> ts;
            for (int j = 0; j < 3 && k % 5 != 0; j++) {
                Bytes t = pt[0];
                double scale = 0.9 + 0.01 * (rng() % 10);
                for (size_t i = 4; i < t.size(); i++)
                    t[i] = (uint8_t)std::min(255.0, std::max(0.0, t[i] * scale + (int)(rng() % 3) - 1));
                ts.push_back(t);
            }
            if (k % 5 == 0)
                ts.push_back(pt[0]);
            ASSERT_TRUE(store(name, ts)) << name;
        }
        // Down the ranking: the best, deleted, the next best, ...
        for (int step = 0; step < 30 && !gallery.empty(); step++, walked++) {
            auto want = plainBest(gallery, pt[0]);
            ASSERT_GE(RecognitionAPI_recognize(frame.data(), FR_MODE_IDENTIFY, 1), 1);
            _FaceRecognitionInfo info{};
            ASSERT_EQ(RecognitionAPI_getFaceRecognitionInfo(&info, 0), 0);
            ASSERT_EQ(std::string(info.name), want.first) << "step " << step;
            ASSERT_EQ(info.similarity, want.second) << "step " << step;
            ASSERT_EQ(RecognitionAPI_deletePersonWithName(info.name), 0);
            gallery.erase(want.first);
        }
    }
    EXPECT_EQ(walked, 60);
    RecognitionAPI_release();
}

} // namespace
