// Timings of the picture engine on 720 x 1024 frames, for the README:
//   facerecog_bench PICTURE [PERSONS [X Y]]
// Detection alone, detection with identification against PERSONS enrolled
// persons (default 1000), and one enrolment shot; medians of 30 runs on one core.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "RecognitionAPI.h"

// The picture scaled to zoom x 720 pixels wide, its point (FX, FY) (the face
// of the test portrait) moved to the frame's centre plus (dx, dy).
static double FX = 224, FY = 113;
static std::vector<uint8_t> frameOf(const cv::Mat &pic, double zoom, int dx, int dy) {
    cv::Mat canvas(1024, 720, CV_8UC3, cv::Scalar(128, 128, 128));
    int w = (int)(720 * zoom), h = pic.rows * w / pic.cols;
    double f = (double)w / pic.cols;
    cv::Mat scaled;
    cv::resize(pic, scaled, cv::Size(w, h), 0, 0, cv::INTER_AREA);
    int x0 = (int)(360 - FX * f) + dx, y0 = (int)(512 - FY * f) + dy;
    cv::Rect dst = cv::Rect(x0, y0, w, h) & cv::Rect(0, 0, 720, 1024);
    scaled(cv::Rect(dst.x - x0, dst.y - y0, dst.width, dst.height)).copyTo(canvas(dst));
    cv::Mat yuv;
    cv::cvtColor(canvas, yuv, cv::COLOR_BGR2YUV_I420);
    return std::vector<uint8_t>(yuv.data, yuv.data + yuv.total());
}

template <class F> static double medianMs(F f, int runs = 30) {
    std::vector<double> t;
    for (int i = 0; i < runs; i++) {
        auto a = std::chrono::steady_clock::now();
        f();
        t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: facerecog_bench PICTURE [PERSONS]\n");
        return 2;
    }
    int persons = argc > 2 ? atoi(argv[2]) : 1000;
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
    std::string gallery = std::string(tmpl) + "/gallery.db";
    if (RecognitionAPI_initialize(720, 1024, 0, gallery.c_str(), 10) != 0) {
        fprintf(stderr, "cannot open the engine\n");
        return 1;
    }
    auto f = frameOf(pic, 2.2, 0, 0);
    int n = RecognitionAPI_recognize(f.data(), FR_MODE_DETECT, 1);
    _FaceRecognitionInfo info{};
    RecognitionAPI_getFaceRecognitionInfo(&info, 0);
    printf("faces %d, box %d,%d %dx%d, quality %d\n", n, info.x, info.y, info.width, info.height,
           info.quality);
    double det = medianMs([&] { RecognitionAPI_recognize(f.data(), FR_MODE_DETECT, 1); });
    double enr = medianMs([&] { RecognitionAPI_enroll(f.data()); }, 10);
    RecognitionAPI_finalizeEnroll("target");
    // Other persons: ten shots each of the mirrored portrait (another face to
    // the matcher) at other sizes and places, then copies of those.
    cv::Mat other;
    cv::flip(pic, other, 1);
    double fx = FX;
    FX = pic.cols - FX;
    for (int p = 1; p < persons; p++) {
        if (p <= 10) {
            for (int s = 0; s < 10; s++) {
                auto g = frameOf(other, 1.6 + 0.1 * s, (p * 37) % 200 - 100, (p * 53) % 200 - 100);
                RecognitionAPI_enroll(g.data());
            }
            RecognitionAPI_finalizeEnroll(("p" + std::to_string(p)).c_str());
        } else {
            int len = 0;
            uint8_t *data = nullptr;
            RecognitionAPI_getFaceTemplatesOfPerson(("p" + std::to_string(1 + p % 10)).c_str(), &len, &data);
            std::vector<uint8_t> copy(data, data + len);
            RecognitionAPI_addFaceTemplatesOfPerson(("p" + std::to_string(p)).c_str(), len, copy.data());
        }
    }
    FX = fx;
    auto g = frameOf(pic, 2.0, 40, -30);
    double idt = medianMs([&] { RecognitionAPI_recognize(g.data(), FR_MODE_IDENTIFY, 1); }, 10);
    RecognitionAPI_recognize(g.data(), FR_MODE_IDENTIFY, 1);
    RecognitionAPI_getFaceRecognitionInfo(&info, 0);
    printf("persons %d\n", RecognitionAPI_getNbrOfPersons());
    printf("detection %.1f ms\nidentification %.1f ms\nenrolment shot %.1f ms\n", det, idt, enr);
    printf("shifted copy: %s similarity %d\n", info.name, info.similarity);
    RecognitionAPI_release();
    unlink(gallery.c_str());
    rmdir(tmpl);
    return 0;
}
