// The camera and framebuffer diagnostics on the simulated board, as a person
// at the board would run them, and the clipping of the overlay drawing.
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "overlaydraw.h"
#include "testsupport.h"

using namespace std::chrono_literals;

namespace {

std::string trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

class Diagnostics : public ::testing::Test {
  protected:
    tt::Board board;
    std::string sys(const std::string &fb, const std::string &f) {
        return trim(tt::readFile(board.path("/sys/class/graphics/" + fb + "/" + f)));
    }
    int run(const std::string &tool, std::string *out = nullptr) {
        tt::Process p;
        EXPECT_TRUE(p.start(tool));
        int status = p.wait(60s);
        if (out)
            *out = p.output();
        return status;
    }
};

TEST_F(Diagnostics, OverlayEnableSizesAndUnblanksTheOverlay) {
    ASSERT_EQ(sys("fb1", "virtual_size"), "240,320");
    ASSERT_EQ(sys("fb1", "blank"), "4");
    std::string out;
    EXPECT_EQ(run("overlay_enable", &out), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(sys("fb1", "virtual_size"), "480,800");
    EXPECT_EQ(sys("fb1", "bits_per_pixel"), "16");
    EXPECT_EQ(sys("fb1", "blank"), "0");
    struct stat st;
    ASSERT_EQ(stat(board.path("/dev/fb1").c_str(), &st), 0);
    EXPECT_GE(st.st_size, 480 * 800 * 2);
}

TEST_F(Diagnostics, CameraOverlayHandsTheDriverTheMainPlane) {
    std::string out;
    EXPECT_EQ(run("camera_overlay", &out), 0) << out;
    EXPECT_EQ(out, "\n frame buffer width 480, height 800, bytesperline 960\n");
    EXPECT_EQ(sys("fb0", "global_alpha"), "1 128");
    auto cam = [&](const char *f) {
        return trim(tt::readFile(board.path("/dev/camera/video1." + std::string(f))));
    };
    EXPECT_EQ(cam("crop"), "0 0 480 506");
    EXPECT_EQ(cam("window"), "0 0 480 800");
    EXPECT_EQ(cam("fbuf").substr(0, 16), "480 800 960 RGBP");
    EXPECT_FALSE(tt::fileExists(board.path("/dev/camera/video1.overlay"))) << "not started";
    EXPECT_EQ(sys("fb1", "virtual_size"), "480,800");
    EXPECT_EQ(sys("fb1", "blank"), "0");
}

TEST_F(Diagnostics, YuvCaptureRecordsFortyFramesOfThePicture) {
    ASSERT_EQ(board.act({"face", tt::sourceDir() + "/tests/data/faces/astronaut.png"}), 0);
    std::string dir = board.path("/home");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    std::string out;
    EXPECT_EQ(run("yuv_capture", &out), 0) << out;
    // The last three frames, in the order the three buffers come round.
    EXPECT_NE(out.find("buf.index 1\nbuf.index 2\nbuf.index 0\n"), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n') - (out.find("libpng") != std::string::npos),
              3);
    std::string yuv = tt::readFile(dir + "/zoq.yuv");
    const size_t frame = 1024 * 1080 * 3 / 2;
    ASSERT_EQ(yuv.size(), 40 * frame);
    EXPECT_EQ(yuv.size(), 66355200u);
    // The luminance shows the picture (many levels), the colour planes are flat.
    std::vector<int> levels(256);
    for (size_t i = 0; i < 1024 * 1080; i++)
        levels[(uint8_t)yuv[i]]++;
    int used = 0;
    for (int n : levels)
        used += n > 50;
    EXPECT_GT(used, 100);
    EXPECT_EQ(yuv.find_first_not_of('\x80', 1024 * 1080), frame) << "U and V planes are 128";
    EXPECT_EQ(yuv.compare(39 * frame, frame, yuv, 0, frame), 0);
    ASSERT_EQ(chdir("/"), 0);
}

TEST_F(Diagnostics, MissingOrBrokenDevicesEndWithTheStep) {
    struct Case {
        const char *tool;
        const char *remove;  // board file removed first
        const char *breakIt; // or a sysfs file made unreadable junk
        const char *message;
    } cases[] = {
        {"yuv_capture", "/dev/video0", nullptr, "open /dev/video0: No such file or directory"},
        {"camera_overlay", "/dev/video1", nullptr, "open /dev/video1: No such file or directory"},
        {"camera_overlay", "/dev/fb1", nullptr, "open /dev/fb1: No such file or directory"},
        {"overlay_enable", "/dev/fb0", nullptr, "open /dev/fb0: No such file or directory"},
        {"overlay_enable", nullptr, "/sys/class/graphics/fb0/virtual_size",
         "FBIOGET_VSCREENINFO /dev/fb0: Invalid argument"},
    };
    for (const auto &c : cases) {
        tt::Board fresh;
        if (c.remove) {
            ASSERT_EQ(unlink(fresh.path(c.remove).c_str()), 0);
        }
        if (c.breakIt)
            tt::writeFile(fresh.path(c.breakIt), "\x01\xff junk");
        ASSERT_EQ(chdir(fresh.root().c_str()), 0);
        tt::Process p;
        ASSERT_TRUE(p.start(c.tool));
        EXPECT_EQ(p.wait(30s), 1) << c.tool;
        EXPECT_NE(p.output().find(c.message), std::string::npos) << p.output();
        EXPECT_FALSE(tt::fileExists(fresh.path("/zoq.yuv")));
        ASSERT_EQ(chdir("/"), 0);
    }
}

TEST(OverlayDraw, ClipsToTheBuffer) {
    alpha_fb_w = 8;
    alpha_fb_h = 4;
    std::vector<uint8_t> mem(8 * 4 + 16, 0xEE); // 8 guard bytes each side
    uint8_t *buf = mem.data() + 8;
    auto rows = [&] {
        std::string s;
        for (int y = 0; y < 4; y++) {
            for (int x = 0; x < 8; x++)
                s += buf[y * 8 + x] ? '#' : '.';
            s += '/';
        }
        return s;
    };
    struct Case {
        std::function<void()> draw;
        const char *want;
    } cases[] = {
        {[&] { fill_alpha_buffer(buf, 1, 1, 3, 3, 1); }, "......../.##...../.##...../......../"},
        {[&] { fill_alpha_buffer(buf, -5, -5, 100, 100, 1); },
         "########/########/########/########/"},
        {[&] { fill_alpha_buffer(buf, 6, 2, 2, 1, 1); }, "......../......../......../......../"},
        {[&] { dispDrawHLine(buf, 9, -3, 3, 1); }, "......../......../......../########/"},
        {[&] { dispDrawHLine(buf, 0, 7, 4, 1); }, "......../......../......../......../"},
        {[&] { dispDrawVLine(buf, 7, 10, -10, 1); }, ".......#/.......#/.......#/.......#/"},
        {[&] { dispDrawVLine(buf, -1, 0, 3, 1); }, "......../......../......../......../"},
        {[&] { dispDrawRect(buf, 5, 2, 1, 0, 1); }, ".#####../.#...#../.#####../......../"},
        {[&] { dispDrawRect(buf, -2, -2, 20, 20, 1); }, "......../......../......../......../"},
        {[&] { dispDrawRect(buf, 0, 0, 9, 3, 1); }, "########/#......./#......./########/"},
    };
    for (const auto &c : cases) {
        memset(buf, 0, 32);
        c.draw();
        EXPECT_EQ(rows(), c.want);
        for (int i = 0; i < 8; i++) {
            EXPECT_EQ(mem[i], 0xEE);
            EXPECT_EQ(mem[8 + 32 + i], 0xEE);
        }
    }
    dispDrawRect(nullptr, 0, 0, 3, 3, 1);
}

} // namespace
