// Picture back end: a cascade face detector on the luminance plane, a quality
// score of size, sharpness and contrast, and a texture matcher: uniform local
// binary pattern histograms on a grid over the equalised grey face, compared
// with the Bhattacharyya coefficient.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include "backend.h"

#ifndef TERM_FACE_CASCADE
#define TERM_FACE_CASCADE "/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml"
#endif

namespace fr {

// The dot product of two template bodies, and of n bytes of them (lbpdot.cpp).
uint32_t lbpDot(const uint8_t *a, const uint8_t *b);
uint32_t lbpDotPart(const uint8_t *a, const uint8_t *b, int n);

namespace {

const int CROP = 98;      // grey face crop; LBP on its 96 x 96 interior
const int GRID = 6;       // 6 x 6 cells of 16 x 16 codes
const int BINS = 59;      // uniform patterns + one bin for the rest
const int DIM = GRID * GRID * BINS;
const int BLOCK = 3 * BINS;          // cells compared before each early-out check
const int BLOCKS = DIM / BLOCK;
static_assert(DIM % BLOCK == 0, "whole blocks");
const char TPL_MAGIC[4] = {'L', 'B', 'P', '1'};
const int TPL_SIZE = 4 + DIM;
const int SHRINK = 3;     // detection runs on the frame scaled down by this

// Similarity = 100 (bc - BC_LOW) / (BC_HIGH - BC_LOW), clipped; bc is the mean
// Bhattacharyya coefficient of the cell histograms (1 for identical ones).
const double BC_LOW = 0.80;
const double BC_HIGH = 0.975;

int similarityOfDot(uint32_t dot) {
    double bc = dot / (255.0 * 255.0 * GRID * GRID);
    double s = 100.0 * (bc - BC_LOW) / (BC_HIGH - BC_LOW);
    return (int)std::lround(std::min(100.0, std::max(0.0, s)));
}

// The smallest dot product whose similarity is at least s (one past the
// largest possible when none is).
uint32_t dotReaching(int s) {
    uint32_t lo = 0, hi = (uint32_t)DIM * 255 * 255 + 1;
    if (s <= 0)
        return 0;
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        if (similarityOfDot(mid) >= s)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

struct UniformTable {
    uint8_t map[256];
    UniformTable() {
        int next = 0;
        for (int i = 0; i < 256; i++) {
            int transitions = 0;
            for (int b = 0; b < 8; b++)
                transitions += ((i >> b) & 1) != ((i >> ((b + 1) % 8)) & 1);
            map[i] = transitions <= 2 ? (uint8_t)next++ : (uint8_t)(BINS - 1);
        }
    }
};
const UniformTable g_uniform;

class Picture : public Backend {
  public:
    bool load() { return cascade_.load(TERM_FACE_CASCADE) && !cascade_.empty(); }
    Kind kind() const override { return KIND_PICTURE; }
    void setMinFace(int pixels) override { minFace_ = std::max(24, pixels); }

    int detect(const uint8_t *frame, int width, int height, std::vector<Face> &faces) override {
        faces.clear();
        cv::Mat y(height, width, CV_8UC1, const_cast<uint8_t *>(frame));
        cv::Mat small;
        cv::resize(y, small, cv::Size(width / SHRINK, height / SHRINK), 0, 0, cv::INTER_AREA);
        std::vector<cv::Rect> found;
        int minSide = std::max(20, minFace_ / SHRINK);
        cascade_.detectMultiScale(small, found, 1.2, 4, 0, cv::Size(minSide, minSide));
        for (auto &r : found) {
            Face f;
            f.x = r.x * SHRINK;
            f.y = r.y * SHRINK;
            f.w = r.width * SHRINK;
            f.h = r.height * SHRINK;
            cv::Rect box = cv::Rect(f.x, f.y, f.w, f.h) & cv::Rect(0, 0, width, height);
            if (box.width < 8 || box.height < 8)
                continue;
            f.quality = quality(y(box), f.w);
            faces.push_back(f);
        }
        std::stable_sort(faces.begin(), faces.end(), [](const Face &a, const Face &b) {
            return (long)a.w * a.h > (long)b.w * b.h;
        });
        return (int)faces.size();
    }

    bool makeTemplate(const uint8_t *frame, int width, int height, const Face &f,
                      Bytes &tpl) override {
        cv::Mat y(height, width, CV_8UC1, const_cast<uint8_t *>(frame));
        cv::Rect box = cv::Rect(f.x, f.y, f.w, f.h) & cv::Rect(0, 0, width, height);
        if (box.width < 16 || box.height < 16)
            return false;
        cv::Mat crop, eq;
        cv::resize(y(box), crop, cv::Size(CROP, CROP), 0, 0, cv::INTER_AREA);
        cv::equalizeHist(crop, eq);
        cv::GaussianBlur(eq, crop, cv::Size(3, 3), 0);
        tpl.assign(TPL_MAGIC, TPL_MAGIC + 4);
        tpl.resize(TPL_SIZE, 0);
        uint8_t *out = tpl.data() + 4;
        const int cell = (CROP - 2) / GRID;
        for (int gy = 0; gy < GRID; gy++) {
            for (int gx = 0; gx < GRID; gx++) {
                int hist[BINS] = {0};
                for (int yy = 1 + gy * cell; yy < 1 + (gy + 1) * cell; yy++) {
                    const uint8_t *up = crop.ptr<uint8_t>(yy - 1), *mid = crop.ptr<uint8_t>(yy),
                                  *dn = crop.ptr<uint8_t>(yy + 1);
                    for (int xx = 1 + gx * cell; xx < 1 + (gx + 1) * cell; xx++) {
                        uint8_t c = mid[xx];
                        int code = (up[xx - 1] >= c) | (up[xx] >= c) << 1 |
                                   (up[xx + 1] >= c) << 2 | (mid[xx + 1] >= c) << 3 |
                                   (dn[xx + 1] >= c) << 4 | (dn[xx] >= c) << 5 |
                                   (dn[xx - 1] >= c) << 6 | (mid[xx - 1] >= c) << 7;
                        hist[g_uniform.map[code]]++;
                    }
                }
                // sqrt of the normalised histogram, so that a dot product of two
                // cells is their Bhattacharyya coefficient (scaled by 255^2).
                double total = cell * cell;
                uint8_t *o = out + (gy * GRID + gx) * BINS;
                for (int b = 0; b < BINS; b++)
                    o[b] = (uint8_t)std::lround(255.0 * std::sqrt(hist[b] / total));
            }
        }
        return true;
    }

    int similarity(const Face &, const Bytes &probe, const Template &stored) override {
        if (probe.size() != (size_t)TPL_SIZE || stored.size() != (size_t)TPL_SIZE)
            return 0;
        return similarityOfDot(lbpDot(probe.data() + 4, stored.data() + 4));
    }

    // The bound is the bin-wise maximum of the person's templates: every value
    // is at least 0, so the probe's dot product with it is at least the dot
    // product with any of the templates.
    void summarize(Person &p) const override {
        p.bound.clear();
        for (auto &t : p.templates) {
            if (t.size() != (size_t)TPL_SIZE)
                continue;
            const uint8_t *v = t.data() + 4;
            if (p.bound.empty())
                p.bound.assign(v, v + DIM);
            else
                for (int i = 0; i < DIM; i++)
                    p.bound[i] = std::max(p.bound[i], v[i]);
        }
    }

    // The same result as comparing every template, in name order: persons are
    // visited from the highest bound down, and the walk ends where a bound
    // cannot reach the best similarity found; a person that could only tie
    // is looked at only when its name would win the tie. A template is left
    // as soon as its sum so far and the bound of the cells still to come
    // cannot change the result.
    bool identify(const Face &face, const Bytes &probe, const Persons &persons, const std::string *&who,
                  int &best) override {
        if (probe.size() != (size_t)TPL_SIZE)
            return Backend::identify(face, probe, persons, who, best);
        best = -1;
        who = nullptr;
        const uint8_t *a = probe.data() + 4;
        struct Candidate {
            uint32_t rest[BLOCKS + 1];  // bound of the blocks from k on
            int reach;
            const std::string *name;
            const Person *person;
        };
        std::vector<Candidate> order(persons.size());
        size_t n = 0;
        // Bounds and first templates lie apart in memory: fetched eight persons ahead.
        auto ahead = persons.begin();
        for (int i = 0; i < 8 && ahead != persons.end(); i++)
            ++ahead;
        for (auto &p : persons) {
            if (ahead != persons.end()) {
                const Person &q = (ahead++)->second;
                for (size_t l = 0; l < q.bound.size(); l += 64)
                    __builtin_prefetch(q.bound.data() + l);
                if (!q.templates.empty())
                    for (size_t l = 0; l < q.templates[0].size(); l += 64)
                        __builtin_prefetch(q.templates[0].data() + l);
            }
            if (p.second.templates.empty())
                continue;
            Candidate &c = order[n++];
            c.name = &p.first;
            c.person = &p.second;
            c.rest[BLOCKS] = 0;
            if (p.second.bound.size() == (size_t)DIM) {
                for (int k = BLOCKS - 1; k >= 0; k--)
                    c.rest[k] = c.rest[k + 1] + lbpDotPart(a + k * BLOCK, p.second.bound.data() + k * BLOCK, BLOCK);
            } else {
                for (int k = BLOCKS - 1; k >= 0; k--)
                    c.rest[k] = c.rest[k + 1] + BLOCK * 255u * 255u;
            }
            c.reach = similarityOfDot(c.rest[0]);
            // The first template gives a similarity the person reaches at least:
            // the best so far starts high and later templates end soon.
            for (auto &t : p.second.templates) {
                if (t.size() != (size_t)TPL_SIZE)
                    continue;
                int s = similarityOfDot(lbpDot(a, t.data() + 4));
                if (s > best || (s == best && p.first < *who)) {
                    best = s;
                    who = &p.first;
                }
                break;
            }
        }
        order.resize(n);
        // By the bound itself, not its clipped similarity: the likeliest first.
        std::sort(order.begin(), order.end(),
                  [](const Candidate &x, const Candidate &y) { return x.rest[0] > y.rest[0]; });
        for (const Candidate &c : order) {
            if (c.reach < best)
                break;
            bool winsTie = !who || *c.name < *who;
            if (c.reach == best && !winsTie)
                continue;
            // A bound of 0 is every template's similarity: nothing to compute.
            if (c.reach == 0) {
                best = 0;
                who = c.name;
                continue;
            }
            // The smallest sum that changes the result.
            uint32_t need = dotReaching(winsTie ? best : best + 1);
            // All templates of the person a block at a time, so that their
            // memory is read side by side; the next person's is fetched ahead.
            if (&c != &order.back())
                for (auto &t : (&c + 1)->person->templates)
                    for (int l = 0; l < 512 && (size_t)l < t.size(); l += 64)
                        __builtin_prefetch(t.data() + l);
            const uint8_t *tb[64];
            uint32_t dot[64];
            int alive = 0, s = -1;
            for (auto &t : c.person->templates) {
                if (t.size() != (size_t)TPL_SIZE)
                    s = 0;
                else if (alive < 64)
                    tb[alive] = t.data() + 4, dot[alive++] = 0;
            }
            for (int k = 0; k < BLOCKS && alive > 0; k++) {
                int kept = 0;
                for (int i = 0; i < alive; i++) {
                    uint32_t d = dot[i] + lbpDotPart(a + k * BLOCK, tb[i] + k * BLOCK, BLOCK);
                    if (d + c.rest[k + 1] >= need)
                        tb[kept] = tb[i], dot[kept++] = d;
                }
                alive = kept;
            }
            for (int i = 0; i < alive; i++)
                s = std::max(s, similarityOfDot(dot[i]));
            if (s < 0)
                continue;
            if (s > best || (s == best && winsTie)) {
                best = s;
                who = c.name;
            }
        }
        return who != nullptr;
    }

    bool validTemplate(const Bytes &t) const override {
        return t.size() == (size_t)TPL_SIZE && memcmp(t.data(), TPL_MAGIC, 4) == 0;
    }

  private:
    // 0 to 100: a face of 200 engine pixels or more, sharp edges and a good
    // spread of grey values each count fully.
    static int quality(const cv::Mat &face, int width) {
        double size = std::min(1.0, std::max(0.0, (width - 40) / 160.0));
        cv::Mat grey, lap;
        cv::resize(face, grey, cv::Size(CROP, CROP), 0, 0, cv::INTER_AREA);
        cv::Laplacian(grey, lap, CV_16S);
        cv::Scalar lm, ls, gm, gs;
        cv::meanStdDev(lap, lm, ls);
        cv::meanStdDev(grey, gm, gs);
        double sharp = std::min(1.0, ls[0] / 20.0);
        double contrast = std::min(1.0, gs[0] / 40.0);
        return (int)std::lround(100.0 * (0.4 * size + 0.3 * sharp + 0.3 * contrast));
    }

    cv::CascadeClassifier cascade_;
    int minFace_ = 60;
};

} // namespace

std::unique_ptr<Backend> makePicture() {
    std::unique_ptr<Picture> p(new Picture());
    if (!p->load()) {
        printf("[INFO]\t%4d:[FR] cannot load the face cascade %s makePicture\n", __LINE__,
               TERM_FACE_CASCADE);
        return nullptr;
    }
    return std::unique_ptr<Backend>(p.release());
}

} // namespace fr
