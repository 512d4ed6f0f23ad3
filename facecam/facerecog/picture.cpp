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

// The dot product of two template bodies; of a with b and with itself (lbpdot.cpp).
uint32_t lbpDot(const uint8_t *a, const uint8_t *b);
void lbpDots(const uint8_t *a, const uint8_t *b, uint32_t *ab, uint32_t *aa);

namespace {

const int CROP = 98;      // grey face crop; LBP on its 96 x 96 interior
const int GRID = 6;       // 6 x 6 cells of 16 x 16 codes
const int BINS = 59;      // uniform patterns + one bin for the rest
const int DIM = GRID * GRID * BINS;
const uint32_t MAX_DOT = (uint32_t)DIM * 255 * 255;
const char TPL_MAGIC[4] = {'L', 'B', 'P', '1'};
const int TPL_SIZE = 4 + DIM;
const int SHRINK = 3;     // detection runs on the frame scaled down by this

} // namespace

// Similarity = 100 (bc - BC_LOW) / (BC_HIGH - BC_LOW), clipped; bc is the mean
// Bhattacharyya coefficient of the cell histograms (1 for identical ones).
// Outside the file for the bench's baseline matchers.
const double BC_LOW = 0.80;
const double BC_HIGH = 0.975;

int lbpSimilarity(uint32_t dot) {
    double bc = dot / (255.0 * 255.0 * GRID * GRID);
    double s = 100.0 * (bc - BC_LOW) / (BC_HIGH - BC_LOW);
    return (int)std::lround(std::min(100.0, std::max(0.0, s)));
}

// The smallest dot product whose similarity is at least s (one past the
// largest possible when none is).
uint32_t lbpDotReaching(int s) {
    uint32_t lo = 0, hi = MAX_DOT + 1;
    if (s <= 0)
        return 0;
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        if (lbpSimilarity(mid) >= s)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

namespace {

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
        return lbpSimilarity(lbpDot(probe.data() + 4, stored.data() + 4));
    }

    // For every template two numbers: its length along the engine's direction
    // (one unit vector, see chooseDirection) and the length of the rest. A
    // probe's dot product with the template is at most the product of the
    // lengths along plus the product of the rests (Cauchy-Schwarz on the
    // rests), so a template whose bound cannot change the result is never read.
    void summarize(Person &p) override {
        p.bound.clear();
        if (dir_.empty())
            chooseDirection(p);
        if (dir_.empty())
            return;
        p.bound.reserve(2 * p.templates.size());
        for (auto &t : p.templates) {
            double along = 0, rest = 0;
            if (t.size() == (size_t)TPL_SIZE)
                split(t.data() + 4, along, rest);
            p.bound.push_back(along);
            p.bound.push_back(rest);
        }
    }

    // The same result as comparing every template, in name order: persons are
    // visited from the highest bound down, and the walk ends where a bound
    // cannot reach the best similarity found; a person that could only tie
    // is looked at only when its name would win the tie, and of a person only
    // the templates whose bound reaches the similarity that would change the
    // result are compared.
    bool identify(const Face &face, const Bytes &probe, const Persons &persons, const std::string *&who,
                  int &best) override {
        if (probe.size() != (size_t)TPL_SIZE)
            return Backend::identify(face, probe, persons, who, best);
        best = -1;
        who = nullptr;
        const uint8_t *a = probe.data() + 4;
        double along = 0, rest = 0;
        if (!dir_.empty())
            split(a, along, rest);
        struct Candidate {
            double reach;  // bound of the person's dot products
            int reachSim;
            const std::string *name;
            const Person *person;
        };
        std::vector<Candidate> order;
        order.reserve(persons.size());
        // The summaries lie apart in memory: fetched a few persons ahead.
        auto ahead = persons.begin();
        for (int i = 0; i < 8 && ahead != persons.end(); i++)
            ++ahead;
        for (auto &p : persons) {
            if (ahead != persons.end()) {
                const std::vector<double> &q = (ahead++)->second.bound;
                for (size_t l = 0; l < q.size(); l += 8)
                    __builtin_prefetch(q.data() + l);
            }
            const Person &person = p.second;
            if (person.templates.empty())
                continue;
            double reach = 0;
            if (person.bound.size() != 2 * person.templates.size())
                reach = MAX_DOT;
            else
                for (size_t i = 0; i < person.templates.size(); i++)
                    reach = std::max(reach, boundOf(person, i, along, rest));
            order.push_back({reach, lbpSimilarity((uint32_t)std::min(reach, (double)MAX_DOT)), &p.first, &person});
        }
        // Visits a person; false once no person of a lower bound can change the result.
        auto visit = [&](const Candidate &c) {
            if (c.reachSim < best)
                return false;
            bool winsTie = !who || *c.name < *who;
            if (c.reachSim == best && !winsTie)
                return true;
            // A bound of 0 is every template's similarity: nothing to compute.
            if (c.reachSim == 0) {
                best = 0;
                who = c.name;
                return true;
            }
            // The smallest sum that changes the result.
            double need = lbpDotReaching(winsTie ? best : best + 1);
            const Person &person = *c.person;
            bool bounded = person.bound.size() == 2 * person.templates.size();
            int s = -1;
            for (size_t i = 0; i < person.templates.size(); i++) {
                const Template &t = person.templates[i];
                if (t.size() != (size_t)TPL_SIZE)
                    s = std::max(s, 0);
                else if (!bounded || boundOf(person, i, along, rest) >= need)
                    s = std::max(s, lbpSimilarity(lbpDot(a, t.data() + 4)));
            }
            if (s >= 0 && (s > best || (s == best && winsTie))) {
                best = s;
                who = c.name;
            }
            return true;
        };
        if (order.empty())
            return false;
        // The person of the highest bound first: the similarity found leaves
        // only the few that can still reach it to sort and visit.
        auto byReach = [](const Candidate &x, const Candidate &y) { return x.reach > y.reach; };
        std::iter_swap(order.begin(), std::min_element(order.begin(), order.end(), byReach));
        visit(order[0]);
        auto end = std::partition(order.begin() + 1, order.end(), [&](const Candidate &c) { return c.reachSim >= best; });
        std::sort(order.begin() + 1, end, byReach);
        for (auto c = order.begin() + 1; c != end && visit(*c); ++c) {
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

    // The direction is the mean of the first person's templates: any
    // direction keeps the bound exact; one near the faces makes it tight.
    void chooseDirection(const Person &p) {
        std::vector<uint32_t> sum(DIM, 0);
        uint32_t n = 0;
        for (auto &t : p.templates) {
            if (t.size() != (size_t)TPL_SIZE)
                continue;
            for (int i = 0; i < DIM; i++)
                sum[i] += t.data()[4 + i];
            n++;
        }
        if (n == 0)
            return;
        Bytes dir(DIM);
        uint32_t dd = 0;
        for (int i = 0; i < DIM; i++) {
            dir[i] = (uint8_t)((sum[i] + n / 2) / n);
            dd += (uint32_t)dir[i] * dir[i];
        }
        if (dd == 0)
            return;
        dir_ = std::move(dir);
        dirLength_ = std::sqrt((double)dd);
    }

    // v's length along the direction and the length of the rest, from the
    // exact integer dot products.
    void split(const uint8_t *v, double &along, double &rest) const {
        uint32_t vd = 0, vv = 0;
        lbpDots(v, dir_.data(), &vd, &vv);
        along = vd / dirLength_;
        rest = std::sqrt(std::max(0.0, vv - along * along));
    }

    // A bound of the probe's dot product with template i of the person, with
    // room for the rounding of the doubles (far below one unit of the sum).
    static double boundOf(const Person &p, size_t i, double along, double rest) {
        double b = along * p.bound[2 * i] + rest * p.bound[2 * i + 1];
        return b * (1 + 1e-9) + 1;
    }

    cv::CascadeClassifier cascade_;
    int minFace_ = 60;
    Bytes dir_;              // the direction, as a template body
    double dirLength_ = 0;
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
