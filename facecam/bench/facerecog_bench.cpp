// Timings of the picture engine on 720 x 1024 frames, for the README:
//   facerecog_bench PICTURE [PERSONS [X Y]]
// Detection alone and one enrolment shot; then a gallery built up to PERSONS
// persons of 10 templates (default 10,000) with the time of an addition at
// 100, 1,000 and 10,000 persons beside a plain append of the same bytes, a
// rename and a deletion at the end, the opening beside reading the file, and
// identification at 1,000 and 10,000 persons beside the previous matcher (a
// bin-wise maximum bound per person, below) on the same mapped gallery and
// the plain matcher (every template compared), and the resident memory the
// open gallery adds beside the gallery file's size. Medians, one core; each
// line gives the baseline and the ratio.
#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "RecognitionAPI.h"
#include "backend.h"
#include "facekit.h"
#include "gallery.h"

using facekit::Bytes;

// The engine's similarity scale and dot products (picture.cpp, lbpdot.cpp).
namespace fr {
int lbpSimilarity(uint32_t dot);
uint32_t lbpDotReaching(int s);
uint32_t lbpDot(const uint8_t *a, const uint8_t *b);
uint32_t lbpDotPart(const uint8_t *a, const uint8_t *b, int n);
}
using fr::lbpDotReaching;
using fr::lbpSimilarity;

// The picture scaled to zoom x 720 pixels wide, its point (FX, FY) (the face
// of the test portrait) moved to the frame's centre plus (dx, dy).
static double FX = 224, FY = 113;
static Bytes frameOf(const cv::Mat &pic, double zoom, int dx, int dy) {
    return facekit::pictureFrame(pic, zoom, FX, FY, dx, dy);
}

static double msOf(std::chrono::steady_clock::time_point a) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
}

template <class F> static double medianMs(F f, int runs) {
    std::vector<double> t;
    for (int i = 0; i < runs; i++) {
        auto a = std::chrono::steady_clock::now();
        f();
        t.push_back(msOf(a));
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// The plain matcher: every template, the similarity of the engine's scale.
static int plainBest(const std::vector<std::vector<Bytes>> &all, const Bytes &probe) {
    int best = -1;
    for (auto &p : all)
        for (auto &t : p) {
            uint32_t dot = 0;
            for (size_t i = 4; i < t.size(); i++)
                dot += (uint32_t)probe[i] * t[i];
            best = std::max(best, lbpSimilarity(dot));
        }
    return best;
}

// The previous matcher, as the baseline: persons visited from the highest
// bin-wise maximum of their templates down, the first template of each
// compared beforehand, templates left block by block once the bound of the
// rest cannot change the result.
struct Landed {
    static const int DIM = 2124, BLOCK = 3 * 59, BLOCKS = DIM / BLOCK;
    std::vector<Bytes> bounds;  // per person, in name order

    explicit Landed(const fr::Persons &persons) {
        for (auto &p : persons) {
            Bytes b;
            for (auto &t : p.second.templates) {
                const uint8_t *v = t.data() + 4;
                if (b.empty())
                    b.assign(v, v + DIM);
                else
                    for (int i = 0; i < DIM; i++)
                        b[i] = std::max(b[i], v[i]);
            }
            bounds.push_back(b);
        }
    }

    bool identify(const Bytes &probe, const fr::Persons &persons, const std::string *&who, int &best) const {
        best = -1;
        who = nullptr;
        const uint8_t *a = probe.data() + 4;
        struct Candidate {
            uint32_t rest[BLOCKS + 1];
            int reach;
            const std::string *name;
            const fr::Person *person;
        };
        std::vector<Candidate> order(persons.size());
        size_t n = 0, k = 0;
        auto ahead = persons.begin();
        size_t aheadAt = 0;
        for (int i = 0; i < 8 && ahead != persons.end(); i++)
            ++ahead, ++aheadAt;
        for (auto &p : persons) {
            const Bytes &bound = bounds[k++];
            if (ahead != persons.end()) {
                const fr::Person &q = (ahead++)->second;
                const Bytes &qb = bounds[aheadAt++];
                for (size_t l = 0; l < qb.size(); l += 64)
                    __builtin_prefetch(qb.data() + l);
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
            for (int b = BLOCKS - 1; b >= 0; b--)
                c.rest[b] = c.rest[b + 1] + fr::lbpDotPart(a + b * BLOCK, bound.data() + b * BLOCK, BLOCK);
            c.reach = lbpSimilarity(c.rest[0]);
            int s = lbpSimilarity(fr::lbpDot(a, p.second.templates[0].data() + 4));
            if (s > best || (s == best && p.first < *who))
                best = s, who = &p.first;
        }
        order.resize(n);
        std::sort(order.begin(), order.end(),
                  [](const Candidate &x, const Candidate &y) { return x.rest[0] > y.rest[0]; });
        for (const Candidate &c : order) {
            if (c.reach < best)
                break;
            bool winsTie = !who || *c.name < *who;
            if (c.reach == best && !winsTie)
                continue;
            if (c.reach == 0) {
                best = 0, who = c.name;
                continue;
            }
            uint32_t need = lbpDotReaching(winsTie ? best : best + 1);
            if (&c != &order.back())
                for (auto &t : (&c + 1)->person->templates)
                    for (int l = 0; l < 512 && (size_t)l < t.size(); l += 64)
                        __builtin_prefetch(t.data() + l);
            const uint8_t *tb[64];
            uint32_t dot[64];
            int alive = 0, s = -1;
            for (auto &t : c.person->templates)
                if (alive < 64)
                    tb[alive] = t.data() + 4, dot[alive++] = 0;
            for (int b = 0; b < BLOCKS && alive > 0; b++) {
                int kept = 0;
                for (int i = 0; i < alive; i++) {
                    uint32_t d = dot[i] + fr::lbpDotPart(a + b * BLOCK, tb[i] + b * BLOCK, BLOCK);
                    if (d + c.rest[b + 1] >= need)
                        tb[kept] = tb[i], dot[kept++] = d;
                }
                alive = kept;
            }
            for (int i = 0; i < alive; i++)
                s = std::max(s, lbpSimilarity(dot[i]));
            if (s >= 0 && (s > best || (s == best && winsTie)))
                best = s, who = c.name;
        }
        return who != nullptr;
    }
};

// A plain append of n bytes and its flush, beside the gallery.
static double plainAppendMs(const std::string &dir, size_t n) {
    std::string path = dir + "/plain.bin";
    Bytes b(n, 0x5A);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    double ms = medianMs([&] {
        if (write(fd, b.data(), b.size()) != (ssize_t)b.size() || fdatasync(fd) != 0)
            perror("plain append");
    }, 11);
    close(fd);
    unlink(path.c_str());
    return ms;
}

// Resident memory of this process (kB), from /proc.
static long rssKb() {
    FILE *f = fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "VmRSS: %ld", &kb) == 1)
            break;
    fclose(f);
    return kb;
}

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: facerecog_bench PICTURE [PERSONS [X Y]]\n");
        return 2;
    }
    int persons = argc > 2 ? atoi(argv[2]) : 10000;
    if (argc > 4) {
        FX = atof(argv[3]);
        FY = atof(argv[4]);
    }
    cv::setNumThreads(1);
    cv::Mat pic = cv::imread(argv[1], cv::IMREAD_COLOR);
    if (pic.empty()) {
        fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    char tmpl[] = "/tmp/frbench.XXXXXX";
    if (!mkdtemp(tmpl))
        return 1;
    std::string dir = tmpl, gallery = dir + "/gallery.db";
    if (RecognitionAPI_initialize(720, 1024, 0, gallery.c_str(), 10) != 0) {
        fprintf(stderr, "cannot open the engine\n");
        return 1;
    }
    Bytes f = frameOf(pic, 2.2, 0, 0);
    int n = RecognitionAPI_recognize(f.data(), FR_MODE_DETECT, 1);
    _FaceRecognitionInfo info{};
    RecognitionAPI_getFaceRecognitionInfo(&info, 0);
    printf("faces %d, box %d,%d %dx%d, quality %d\n", n, info.x, info.y, info.width, info.height, info.quality);
    // Ten other persons first (the engine takes its matcher's direction from
    // the first person stored, which should not be the one looked for): ten
    // shots each of the mirrored portrait (another face to the matcher) at
    // other sizes and places.
    std::vector<std::vector<Bytes>> all;
    cv::Mat other;
    cv::flip(pic, other, 1);
    double fx = FX;
    FX = pic.cols - FX;
    std::vector<std::vector<Bytes>> pools;
    for (int p = 1; p <= 10; p++) {
        for (int s = 0; s < 10; s++) {
            Bytes g = frameOf(other, 1.6 + 0.1 * s, (p * 37) % 200 - 100, (p * 53) % 200 - 100);
            RecognitionAPI_enroll(g.data());
        }
        std::string name = "p" + std::to_string(p);
        RecognitionAPI_finalizeEnroll(name.c_str());
        pools.push_back(facekit::exportedTemplates(name.c_str()));
        all.push_back(pools.back());
    }
    FX = fx;
    double enr = medianMs([&] { RecognitionAPI_enroll(f.data()); }, 10);
    RecognitionAPI_finalizeEnroll("target");
    all.push_back(facekit::exportedTemplates("target"));
    Bytes probe = frameOf(pic, 2.0, 40, -30);
    double det = medianMs([&] { RecognitionAPI_recognize(probe.data(), FR_MODE_DETECT, 1); }, 15);
    printf("detection %.1f ms\nenrolment shot %.1f ms\n", det, enr);
    RecognitionAPI_enroll(probe.data());
    RecognitionAPI_finalizeEnroll("probe");
    Bytes probeTpl = facekit::exportedTemplates("probe").at(0);
    RecognitionAPI_deletePersonWithName("probe");

    // The rest: the templates of one of those ten, each person scaled and with
    // noise of its own.
    std::mt19937 rng(7);
    auto nextPerson = [&] {
        std::vector<Bytes> ts;
        double scale = 0.85 + (rng() % 150) / 1000.0;
        const std::vector<Bytes> &pool = pools[rng() % pools.size()];
        for (int k = 0; k < 10; k++) {
            Bytes t = pool[k % pool.size()];
            for (size_t i = 4; i < t.size(); i++)
                t[i] = (uint8_t)std::min(255.0, std::max(0.0, t[i] * scale + (int)(rng() % 5) - 2));
            ts.push_back(t);
        }
        return ts;
    };
    auto identify = [&](int have) {
        // Detection alone and with identification in turn, so that both see the same load.
        std::vector<double> d;
        for (int i = 0; i < 21; i++) {
            double a = medianMs([&] { RecognitionAPI_recognize(probe.data(), FR_MODE_DETECT, 1); }, 1);
            double b = medianMs([&] { RecognitionAPI_recognize(probe.data(), FR_MODE_IDENTIFY, 1); }, 1);
            d.push_back(b - a);
        }
        std::sort(d.begin(), d.end());
        double idt = det + d[d.size() / 2];
        RecognitionAPI_recognize(probe.data(), FR_MODE_IDENTIFY, 1);
        RecognitionAPI_getFaceRecognitionInfo(&info, 0);
        // Both matchers on one more mapping of the same gallery, in turn.
        std::unique_ptr<fr::Backend> be = fr::makePicture();
        fr::Persons ps;
        fr::GalleryFile file;
        if (!be || file.open(gallery, *be, ps) != 0) {
            fprintf(stderr, "cannot read %s\n", gallery.c_str());
            exit(1);
        }
        Landed landed(ps);
        fr::Face face;
        const std::string *who = nullptr, *lwho = nullptr;
        int sim = -1, lsim = -1;
        std::vector<double> tn, tl;
        for (int i = 0; i < 21; i++) {
            tn.push_back(medianMs([&] { be->identify(face, probeTpl, ps, who, sim); }, 1));
            tl.push_back(medianMs([&] { landed.identify(probeTpl, ps, lwho, lsim); }, 1));
        }
        std::sort(tn.begin(), tn.end());
        std::sort(tl.begin(), tl.end());
        int plain = -1;
        double plainMs = medianMs([&] { plain = plainBest(all, probeTpl); }, 5);
        printf("identification at %d persons: %.2f ms over detection (%s, similarity %d)\n"
               "  matcher %.2f ms (%s, %d); previous matcher %.2f ms (%s, %d); ratio %.2f; "
               "plain matcher %.2f ms (similarity %d); ratio %.2f\n",
               have, idt - det, info.name, info.similarity, tn[10], who ? who->c_str() : "-", sim, tl[10],
               lwho ? lwho->c_str() : "-", lsim, tn[10] / tl[10], plainMs, plain, tn[10] / plainMs);
    };
    auto addAt = [&](int have) {
        std::vector<double> t;
        size_t bytes = 0;
        for (int k = 0; k < 11; k++) {
            std::vector<Bytes> ts = nextPerson();
            Bytes b = facekit::templateBlock(ts, 2);
            bytes = b.size();
            std::string name = "u" + std::to_string(have + k);
            auto a = std::chrono::steady_clock::now();
            RecognitionAPI_addFaceTemplatesOfPerson(name.c_str(), (int)b.size(), b.data());
            t.push_back(msOf(a));
            all.push_back(ts);
        }
        std::sort(t.begin(), t.end());
        double plain = plainAppendMs(dir, bytes);
        printf("add at %d persons: %.2f ms; plain append of its %zu bytes %.2f ms; ratio %.2f\n", have, t[5],
               bytes, plain, t[5] / plain);
    };
    auto build = std::chrono::steady_clock::now();
    for (int have = RecognitionAPI_getNbrOfPersons(); have < persons;) {
        if (have == 100 || have == 1000 || have == persons - 11) {
            addAt(have);
            have += 11;
            if (have == 1011)
                identify(have);
            continue;
        }
        std::vector<Bytes> ts = nextPerson();
        Bytes b = facekit::templateBlock(ts, 2);
        RecognitionAPI_addFaceTemplatesOfPerson(("u" + std::to_string(have)).c_str(), (int)b.size(), b.data());
        all.push_back(ts);
        have++;
    }
    printf("gallery of %d persons built in %.1f s\n", RecognitionAPI_getNbrOfPersons(), msOf(build) / 1000);
    identify(RecognitionAPI_getNbrOfPersons());
    int k = 0;
    double ren = medianMs([&] {
        RecognitionAPI_changePersonName(("u" + std::to_string(200 + k)).c_str(), ("r" + std::to_string(k)).c_str());
        k++;
    }, 11);
    k = 0;
    double del = medianMs([&] { RecognitionAPI_deletePersonWithName(("u" + std::to_string(300 + k++)).c_str()); }, 11);
    double plainSmall = plainAppendMs(dir, 21300);
    printf("rename %.2f ms, delete %.2f ms; plain append of a person's bytes %.2f ms; ratios %.2f %.2f\n", ren, del,
           plainSmall, ren / plainSmall, del / plainSmall);
    RecognitionAPI_release();
    double open = medianMs([&] {
        RecognitionAPI_release();
        RecognitionAPI_initialize(720, 1024, 0, gallery.c_str(), 10);
    }, 5);
    double read = medianMs([&] {
        int fd = ::open(gallery.c_str(), O_RDONLY | O_CLOEXEC);
        std::vector<char> buf(1 << 20);
        while (::read(fd, buf.data(), buf.size()) > 0) {
        }
        close(fd);
    }, 5);
    printf("open of %d persons: %.1f ms; reading the file %.1f ms; ratio %.2f\n", RecognitionAPI_getNbrOfPersons(),
           open, read, open / read);
    // Resident memory with the gallery open and one identification run,
    // and with the engine released: the difference is the engine's share
    // (the bench itself holds every template it made as well).
    RecognitionAPI_recognize(probe.data(), FR_MODE_IDENTIFY, 1);
    long withGallery = rssKb();
    struct stat gst;
    double fileMb = stat(gallery.c_str(), &gst) == 0 ? gst.st_size / 1048576.0 : 0;
    int persons10k = RecognitionAPI_getNbrOfPersons();
    RecognitionAPI_release();
    long released = rssKb();
    printf("resident memory (VmRSS) with %d persons open after an identification: %.1f MB; engine released: "
           "%.1f MB; the engine's share %.1f MB beside the gallery file's %.1f MB (all of it mapped), ratio %.2f\n",
           persons10k, withGallery / 1024.0, released / 1024.0, (withGallery - released) / 1024.0, fileMb,
           fileMb > 0 ? (withGallery - released) / 1024.0 / fileMb : 0);
    // FACERECOG_GALLERY_OUT keeps the gallery under that name (the daemon's
    // memory bench opens it in term_facecam).
    const char *keep = getenv("FACERECOG_GALLERY_OUT");
    if (keep && *keep && rename(gallery.c_str(), keep) != 0)
        fprintf(stderr, "cannot keep the gallery as %s\n", keep);
    unlink(gallery.c_str());
    unlink((gallery + ".tmp").c_str());
    rmdir(tmpl);
    return 0;
}
