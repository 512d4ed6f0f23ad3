// Engine frames and template blocks shared by the face engine's tests and its bench.
#pragma once
#include <stdint.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "RecognitionAPI.h"
#include "term/crypto.h"

namespace facekit {

typedef std::vector<uint8_t> Bytes;

// A 720 x 1024 engine frame of a picture scaled to zoom x 720 pixels wide
// with its point (cx, cy) moved to (360 + dx, 512 + dy), on grey.
inline Bytes pictureFrame(const cv::Mat &pic, double zoom, double cx, double cy, int dx = 0, int dy = 0) {
    cv::Mat canvas(1024, 720, CV_8UC3, cv::Scalar(128, 128, 128));
    int w = (int)(720 * zoom), h = pic.rows * w / pic.cols;
    double f = (double)w / pic.cols;
    cv::Mat scaled;
    cv::resize(pic, scaled, cv::Size(w, h), 0, 0, cv::INTER_AREA);
    int x0 = (int)(360 - cx * f) + dx, y0 = (int)(512 - cy * f) + dy;
    cv::Rect dst = cv::Rect(x0, y0, w, h) & cv::Rect(0, 0, 720, 1024);
    scaled(cv::Rect(dst.x - x0, dst.y - y0, dst.width, dst.height)).copyTo(canvas(dst));
    cv::Mat yuv;
    cv::cvtColor(canvas, yuv, cv::COLOR_BGR2YUV_I420);
    return Bytes(yuv.data, yuv.data + yuv.total());
}

inline uint32_t le32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
inline void put32(Bytes &b, uint32_t v) {
    for (int i = 0; i < 4; i++)
        b.push_back((uint8_t)(v >> (8 * i)));
}

// The templates of a person as the open engine exports them.
inline std::vector<Bytes> exportedTemplates(const char *name) {
    int len = 0;
    uint8_t *d = nullptr;
    std::vector<Bytes> out;
    if (RecognitionAPI_getFaceTemplatesOfPerson(name, &len, &d) != 0)
        return out;
    size_t at = 16;
    for (uint32_t i = 0, n = le32(d + 12); i < n; i++) {
        size_t l = le32(d + at);
        out.emplace_back(d + at + 4, d + at + 4 + l);
        at += 4 + l;
    }
    return out;
}

// A template block ("TFTB", version 1) of the back end kind (1 scripted, 2 picture).
inline Bytes templateBlock(const std::vector<Bytes> &ts, uint8_t kind) {
    Bytes b = {'T', 'F', 'T', 'B'};
    put32(b, 1);
    b.insert(b.end(), {kind, 0, 0, 0});
    put32(b, (uint32_t)ts.size());
    for (auto &t : ts) {
        put32(b, (uint32_t)t.size());
        b.insert(b.end(), t.begin(), t.end());
    }
    put32(b, crc32(b.data(), b.size()));
    return b;
}

} // namespace facekit
