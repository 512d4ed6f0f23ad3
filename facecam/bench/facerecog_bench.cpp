// Timings of the picture engine on 720 x 1024 frames, for the README:
//   facerecog_bench PICTURE [PERSONS [X Y]]
// Detection alone and one enrolment shot; then a gallery built up to PERSONS
// persons of 10 templates (default 10,000) with the time of an addition at
// 100, 1,000 and 10,000 persons beside a plain append of the same bytes, a
// rename and a deletion at the end, the opening beside reading the file, and
// identification at 1,000 and 10,000 persons beside the plain matcher (every
// template compared). Medians, one core; each line gives the baseline and the ratio.
#include <fcntl.h>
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
#include "facekit.h"

using facekit::Bytes;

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
            double bc = dot / (255.0 * 255.0 * 36);
            int s = (int)std::lround(std::min(100.0, std::max(0.0, 100.0 * (bc - 0.80) / 0.175)));
            best = std::max(best, s);
        }
    return best;
}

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
    double enr = medianMs([&] { RecognitionAPI_enroll(f.data()); }, 10);
    RecognitionAPI_finalizeEnroll("target");
    std::vector<std::vector<Bytes>> all = {facekit::exportedTemplates("target")};
    // Ten other persons: ten shots each of the mirrored portrait (another face
    // to the matcher) at other sizes and places.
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
        int plain = -1;
        double plainMs = medianMs([&] { plain = plainBest(all, probeTpl); }, 5);
        printf("identification at %d persons: %.2f ms over detection (%s, similarity %d); plain matcher %.2f ms "
               "(similarity %d); ratio %.2f\n",
               have, idt - det, info.name, info.similarity, plainMs, plain, (idt - det) / plainMs);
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
    RecognitionAPI_release();
    unlink(gallery.c_str());
    unlink((gallery + ".tmp").c_str());
    rmdir(tmpl);
    return 0;
}
