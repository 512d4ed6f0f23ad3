// The preview as a person at the terminal sees it: a picture shown to the
// cameras lands upright and scaled in rows 59 to 740 of the overlay, the rest
// of the overlay is left alone, the overlay is set up, and the camera follows
// term_main's on/off requests.
#include <gtest/gtest.h>
#include <string.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "term/records.h"
#include "term/shm.h"
#include "testsupport.h"

using namespace std::chrono_literals;

namespace {

const int W = 480, H = 800, TOP = 59, ROWS = 682;

struct Rgb {
    int r, g, b;
};

// Quadrants of distinct colours (BGR), 360 x 512: the engine image's shape.
cv::Mat quadrants() {
    cv::Mat m(512, 360, CV_8UC3);
    m(cv::Rect(0, 0, 180, 256)) = cv::Scalar(0, 0, 255);      // top left red
    m(cv::Rect(180, 0, 180, 256)) = cv::Scalar(0, 255, 0);    // top right green
    m(cv::Rect(0, 256, 180, 256)) = cv::Scalar(255, 0, 0);    // bottom left blue
    m(cv::Rect(180, 256, 180, 256)) = cv::Scalar(255, 255, 255);
    return m;
}

class Preview : public ::testing::Test {
  protected:
    void SetUp() override {
        // The overlay already sized like the screen and filled with a pattern.
        ASSERT_TRUE(tt::writeFile(board.path("/dev/fb1"), std::string(W * H * 2, '\xAB')));
        ASSERT_TRUE(tt::writeFile(board.path("/sys/class/graphics/fb1/virtual_size"), "480,800\n"));
        picture = board.path("/tmp/quadrants_preview.png");
        ASSERT_TRUE(cv::imwrite(picture, quadrants()));
        ASSERT_EQ(board.act({"face", picture}), 0);
        ASSERT_TRUE(proc.start("term_facecam"));
        MsgQPacket hello;
        ASSERT_TRUE(tt::queueRecv(MSGQ_KEY_SERVER, MSGQ_ID_FACECAM, hello, 10s)) << proc.output();
        ASSERT_TRUE(tt::waitFor(
            [&] {
                c = (sCommon *)sm_getSharedMemory(nullptr, 0);
                return c && sm_ld32(&c->flagFacea) == SHM_CREATION_WORD;
            },
            10s));
    }
    void TearDown() override {
        if (proc.running()) {
            MsgQPacket stop = tt::makePacket(MSGQ_ID_FACECAM, 2001);
            tt::queueSend(MSGQ_KEY_CLIENT, stop);
            EXPECT_EQ(proc.wait(10s), 0) << proc.output();
        }
    }
    Rgb pixel(const std::string &fb, int x, int y) {
        size_t off = ((size_t)y * W + x) * 2;
        if (fb.size() < off + 2)
            return {-1, -1, -1};
        uint16_t v = (uint16_t)((uint8_t)fb[off] | (uint8_t)fb[off + 1] << 8);
        return {(v >> 11) << 3, ((v >> 5) & 63) << 2, (v & 31) << 3};
    }
    // The preview's colour at a point of the picture (fractions of its size).
    Rgb at(double fx, double fy) {
        return pixel(tt::readFile(board.path("/dev/fb1")), (int)(fx * W), TOP + (int)(fy * ROWS));
    }
    static bool near(Rgb p, int r, int g, int b) {
        return abs(p.r - r) < 40 && abs(p.g - g) < 40 && abs(p.b - b) < 40;
    }
    bool showsQuadrants() {
        return near(at(0.25, 0.25), 255, 0, 0) && near(at(0.75, 0.25), 0, 255, 0) &&
               near(at(0.25, 0.75), 0, 0, 255) && near(at(0.75, 0.75), 255, 255, 255);
    }
    tt::Board board;
    tt::Process proc;
    std::string picture;
    sCommon *c = nullptr;
};

TEST_F(Preview, PictureLandsUprightInTheOverlayRowsOnly) {
    sm_st32(&c->camOpMode, 1);
    ASSERT_TRUE(tt::waitFor([&] { return showsQuadrants(); }, 10s)) << proc.output();
    EXPECT_TRUE(tt::waitFor([&] { return sm_ld32(&c->camOpModeStatus) == 1; }, 2s));
    std::string fb = tt::readFile(board.path("/dev/fb1"));
    ASSERT_EQ(fb.size(), (size_t)W * H * 2);
    EXPECT_EQ(fb.find_first_not_of('\xAB'), (size_t)TOP * W * 2) << "rows above 59 untouched";
    EXPECT_EQ(fb.find_last_not_of('\xAB'), (size_t)(TOP + ROWS) * W * 2 - 1)
        << "rows below 740 untouched";
    // The overlay: fb1 sized like fb0 and shown; alpha and colour key on fb0.
    EXPECT_EQ(tt::readFile(board.path("/sys/class/graphics/fb1/virtual_size")), "480,800\n");
    EXPECT_EQ(tt::readFile(board.path("/sys/class/graphics/fb1/blank")), "0\n");
    EXPECT_EQ(tt::readFile(board.path("/sys/class/graphics/fb0/global_alpha")), "1 255\n");
    EXPECT_EQ(tt::readFile(board.path("/sys/class/graphics/fb0/color_key")), "1 0xFF00FF\n");
}

TEST_F(Preview, ZoomScalesAboutTheCentre) {
    sm_st32(&c->camOpMode, 1);
    ASSERT_TRUE(tt::waitFor([&] { return showsQuadrants(); }, 10s));
    // Twice as large: the quadrants' corner stays in the middle, the picture's
    // outer half is cut off.
    ASSERT_EQ(board.act({"face", picture, "2"}), 0);
    EXPECT_TRUE(tt::waitFor(
        [&] {
            return near(at(0.05, 0.05), 255, 0, 0) && near(at(0.45, 0.45), 255, 0, 0) &&
                   near(at(0.55, 0.45), 0, 255, 0) && near(at(0.95, 0.95), 255, 255, 255);
        },
        5s));
    // A point of the picture moved to the centre: its top left corner region.
    ASSERT_EQ(board.act({"face", picture, "2", "90,128"}), 0);
    EXPECT_TRUE(tt::waitFor([&] { return near(at(0.2, 0.2), 255, 0, 0) && near(at(0.8, 0.8), 255, 0, 0); }, 5s));
}

TEST_F(Preview, CameraOffStopsFramesAndOnResumes) {
    sm_st32(&c->camOpMode, 1);
    ASSERT_TRUE(tt::waitFor([&] { return showsQuadrants(); }, 10s));
    sm_st32(&c->camOpMode, 0);
    ASSERT_TRUE(tt::waitFor([&] { return sm_ld32(&c->camOpModeStatus) == 0; }, 1s));
    // While off, a new picture does not reach the overlay.
    cv::Mat blue(512, 360, CV_8UC3, cv::Scalar(255, 0, 0));
    std::string bluePath = board.path("/tmp/blue_preview.png");
    ASSERT_TRUE(cv::imwrite(bluePath, blue));
    ASSERT_EQ(board.act({"face", bluePath}), 0);
    EXPECT_FALSE(tt::waitFor([&] { return near(at(0.25, 0.25), 0, 0, 255); }, 600ms));
    sm_st32(&c->camOpMode, 1);
    EXPECT_TRUE(tt::waitFor([&] { return sm_ld32(&c->camOpModeStatus) == 1; }, 2s));
    EXPECT_TRUE(tt::waitFor([&] { return near(at(0.25, 0.25), 0, 0, 255); }, 3s));
}

TEST_F(Preview, CapturePauseHoldsTheFrames) {
    sm_st32(&c->camOpMode, 1);
    ASSERT_TRUE(tt::waitFor([&] { return showsQuadrants(); }, 10s));
    sm_st32(&c->capturePause, 1);
    ASSERT_EQ(board.act({"face-off"}), 0);
    EXPECT_FALSE(tt::waitFor([&] { return near(at(0.25, 0.25), 128, 128, 128); }, 600ms));
    sm_st32(&c->capturePause, 0);
    EXPECT_TRUE(tt::waitFor([&] { return near(at(0.25, 0.25), 128, 128, 128); }, 3s));
}

TEST_F(Preview, UnreadablePictureShowsNothingAndCaptureGoesOn) {
    sm_st32(&c->camOpMode, 1);
    ASSERT_TRUE(tt::waitFor([&] { return showsQuadrants(); }, 10s));
    std::string bad = board.path("/tmp/broken_preview.png");
    ASSERT_TRUE(tt::writeFile(bad, "\x89PNG but not really"));
    ASSERT_EQ(board.act({"face", bad}), 0);
    EXPECT_TRUE(tt::waitFor([&] { return near(at(0.25, 0.25), 128, 128, 128); }, 5s));
    EXPECT_TRUE(proc.waitOutput("camera picture cannot be read", 2s));
    ASSERT_EQ(board.act({"face", picture}), 0);
    EXPECT_TRUE(tt::waitFor([&] { return showsQuadrants(); }, 5s));
    ASSERT_EQ(board.act({"face-off"}), 0);
    EXPECT_TRUE(tt::waitFor([&] { return near(at(0.75, 0.75), 128, 128, 128); }, 5s));
    EXPECT_TRUE(proc.running());
}

TEST_F(Preview, InfraredViewReachesTheOverlayWhenChosen) {
    sm_st32(&c->camOpMode, 1);
    ASSERT_TRUE(tt::waitFor([&] { return showsQuadrants(); }, 10s));
    auto grey = [&](double fx, double fy) {
        Rgb p = at(fx, fy);
        return abs(p.r - p.g) < 24 && abs(p.g - p.b) < 24 && abs(p.r - p.b) < 24;
    };
    // The infrared camera sees no colours: its preview is grey.
    struct {
        int cmd;
        uint8_t p1, p2;
        bool infrared;
    } steps[] = {{2415, 3, 0, true}, {2413, 0, 0, false}, {2413, 0, 0, true}, {2415, 1, 1, false}};
    for (auto &s : steps) {
        ASSERT_TRUE(tt::queueSend(MSGQ_KEY_CLIENT, tt::makePacket(MSGQ_ID_FACECAM, s.cmd, s.p1, s.p2)));
        if (s.infrared)
            EXPECT_TRUE(tt::waitFor([&] { return grey(0.25, 0.25) && grey(0.75, 0.25); }, 5s)) << s.cmd;
        else
            EXPECT_TRUE(tt::waitFor([&] { return showsQuadrants(); }, 5s)) << s.cmd;
    }
}

} // namespace
