// Distance sensor and camera image processor over the emulated I2C buses of
// the simulated board.
#include <unistd.h>

#include <chrono>

#include "hostmain.h"
#include "term/board.h"
#include "term/sensor.h"

namespace {

void distance(const std::string &mm) { tt::writeFile(board_pathS("/dev/i2c-2/29/distance"), mm); }

TEST(TofSensor, SetupAndReadings) {
    ASSERT_EQ(vl53l1Setup(), 0);
    EXPECT_EQ(distanceSensor.getDistanceMode(), 2);
    distance("640\n");
    EXPECT_EQ(vl53l1GetDistance(), 640);
    distance("1234\n");
    EXPECT_EQ(vl53l1GetDistance(), 1234);
    EXPECT_EQ(distanceSensor.getRangeStatus(), 0);
    distanceSensor.setDistanceMode(5);
    EXPECT_EQ(distanceSensor.getDistanceMode(), 5);
    EXPECT_EQ(distanceSensor.readRegister(0x0060), 15);  // long-mode timing
    EXPECT_EQ(distanceSensor.readRegister(0x0069), 184);
    vl53l1Close();
}

TEST(TofSensor, NoNewDataEndsAfterOneSecond) {
    ASSERT_EQ(vl53l1Setup(), 0);
    unlink(board_pathS("/dev/i2c-2/29/distance").c_str());
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(vl53l1GetDistance(), 0);
    auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(took, std::chrono::milliseconds(900));
    EXPECT_LE(took, std::chrono::milliseconds(1500));
    vl53l1Close();
}

TEST(TofSensor, MissingSensorIsOffline) {
    ASSERT_EQ(system(("rm -rf '" + board_pathS("/dev/i2c-2/29") + "'").c_str()), 0);
    EXPECT_EQ(vl53l1Setup(), -1);
    EXPECT_EQ(vl53l1GetDistance(), 0);  // no wait on a bus without the device
    vl53l1Close();
}

TEST(Zn220, RegistersByPage) {
    tt::writeFile(board_pathS("/dev/i2c-1/40/regs"), "3 0x66 7\n3 0x6d 40\n");
    EXPECT_EQ(ZN220_get_data(3, 0x66), 7);
    EXPECT_EQ(ZN220_get_data(3, 0x6D), 40);
    EXPECT_EQ(ZN220_get_data(3, 0x44), 0);
    EXPECT_EQ(ZN220_set_data(2, 0x44, 9), 1);
    EXPECT_EQ(ZN220_get_data(2, 0x44), 9);
    EXPECT_EQ(ZN220_get_data(3, 0x44), 0);
}

TEST(Zn220, FaceWindow) {
    struct Case {
        _FacePosition f;
        int left, right, top, bottom;
    } cases[] = {
        {{0, 0, 400, 400}, 0, 600, 0, 600},
        {{300, 500, 400, 600}, 200, 720, 350, 1024},
        {{100, 100, 41, 41}, 90, 151, 90, 151},
    };
    for (const Case &c : cases) {
        Zn220Window w = zn220_faceWindow(&c.f);
        EXPECT_EQ(w.left, c.left);
        EXPECT_EQ(w.right, c.right);
        EXPECT_EQ(w.top, c.top);
        EXPECT_EQ(w.bottom, c.bottom);
        EXPECT_EQ(w.r1, (int)(1920 - 1.5 * (c.bottom + 128)));
        EXPECT_EQ(w.c2, (int)(1.5 * (720 - c.left)));
        EXPECT_LE(w.r1, w.r2);
        EXPECT_LE(w.c1, w.c2);
    }
}

} // namespace
