// Board pins, brightness, watchdog and device check on the simulated board
// (host back end: sysfs-shaped files and the output trace).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <sstream>

#include "hostmain.h"
#include "term/board.h"
#include "term/gpio.h"

namespace {

std::string file(const std::string &boardPath) { return tt::readFile(board_pathS(boardPath)); }
void put(const std::string &boardPath, const std::string &text) { tt::writeFile(board_pathS(boardPath), text); }

// Trace lines (without their time stamps) that start with prefix.
std::vector<std::string> traced(const std::string &prefix) {
    std::vector<std::string> out;
    std::istringstream in(file(GPIO_TRACE_FILE));
    for (std::string l; std::getline(in, l);) {
        auto sp = l.find(' ');
        if (sp != std::string::npos && l.compare(sp + 1, prefix.size(), prefix) == 0)
            out.push_back(l.substr(sp + 1));
    }
    return out;
}

TEST(Gpio, ExportMakesThePinAndOutputsAreTraced) {
    ASSERT_TRUE(board_hostMode());
    ASSERT_FALSE(tt::fileExists(board_pathS("/sys/class/gpio/gpio150")));
    ASSERT_EQ(gpio_export(150), 0);
    EXPECT_EQ(file("/sys/class/gpio/export"), "150");
    ASSERT_TRUE(tt::fileExists(board_pathS("/sys/class/gpio/gpio150/value")));
    ASSERT_EQ(gpio_set_dir(150, 0, 1), 0);
    EXPECT_EQ(file("/sys/class/gpio/gpio150/direction").substr(0, 3), "out");
    EXPECT_EQ(file("/sys/class/gpio/gpio150/value")[0], '1');
    EXPECT_EQ(gpio_set_val(150, 2), 0);  // anything but 1 is "0"
    EXPECT_EQ(file("/sys/class/gpio/gpio150/value")[0], '0');
    gpio_set_val(150, 0);  // no change: no trace line
    std::vector<std::string> want = {"gpio 150 direction high", "gpio 150 1", "gpio 150 0"};
    EXPECT_EQ(traced("gpio 150"), want);
}

// An output takes its level with its direction in one write ("high" or "low",
// which the kernel applies without passing through low): a pin that already
// reads 1 never reads 0 while it is set up as an output at 1. The host pin
// answers each direction write as the kernel does and traces it.
TEST(Gpio, OutputIsSetUpAtItsLevelInOneWrite) {
    struct Case {
        const char *name;
        int found;  // level before the set-up
        std::function<void()> setUp;
        std::vector<std::string> traced;
        char level;
    } cases[] = {
        {"locked normally-closed relay set up locked", 1, [] { setDoorDirection(1); },
         {"gpio 176 direction high"}, '1'},
        {"released relay set up released", 0, [] { setDoorDirection(0); }, {"gpio 176 direction low"}, '0'},
        {"relay at 0 set up at 1", 0, [] { ASSERT_EQ(gpio_set_dir(176, 0, 1), 0); },
         {"gpio 176 direction high", "gpio 176 1"}, '1'},
    };
    ASSERT_EQ(gpio_export(176), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        put("/sys/class/gpio/gpio176/direction", "out\n");
        put("/sys/class/gpio/gpio176/value", std::to_string(c.found) + "\n");
        put(GPIO_TRACE_FILE, "");
        c.setUp();
        EXPECT_EQ(traced("gpio 176"), c.traced);
        EXPECT_EQ(file("/sys/class/gpio/gpio176/direction"), "out\n");
        EXPECT_EQ(file("/sys/class/gpio/gpio176/value")[0], c.level);
    }
}

TEST(Gpio, InputKeepsItsOutsideLevel) {
    // The exit button is an input at 1: setting it up never presses it.
    ASSERT_EQ(gpio_export(GPIO_EXIT_BUTTON), 0);
    ASSERT_EQ(gpio_set_dir(GPIO_EXIT_BUTTON, 1, 0), 0);
    int v = -1;
    ASSERT_EQ(gpio_get_val(GPIO_EXIT_BUTTON, &v), 0);
    EXPECT_EQ(v, 1);
    put("/sys/class/gpio/gpio169/value", "0\n");
    ASSERT_EQ(gpio_get_val(GPIO_EXIT_BUTTON, &v), 0);
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(traced("gpio 169").empty());
}

TEST(Gpio, FailuresLeaveTheValue) {
    int v = 7;
    EXPECT_LT(gpio_get_val(151, &v), 0);  // never exported
    EXPECT_EQ(v, 7);
    unlink(board_pathS("/sys/class/gpio/export").c_str());
    EXPECT_LT(gpio_export(152), 0);
    EXPECT_FALSE(tt::fileExists(board_pathS("/sys/class/gpio/gpio152")));
    EXPECT_LT(gpio_set_val(152, 1), 0);
}

TEST(Brightness, LimitsAndReadBack) {
    struct Case {
        int (*set)(int);
        int (*get)(void);
        const char *file;
        int in, stored;
    } cases[] = {
        {lcdBrightness, get_lcd, "/sys/class/backlight/backlight/brightness", 15, 10},
        {lcdBrightness, get_lcd, "/sys/class/backlight/backlight/brightness", 10, 10},
        {lcdBrightness, get_lcd, "/sys/class/backlight/backlight/brightness", 3, 3},
        {set_Clolrled, get_Colorled, "/sys/class/backlight/colorled-up/brightness", 12, 9},
        {set_upled, get_upled, "/sys/class/backlight/irled-up/brightness", 12, 12},
    };
    for (const Case &c : cases) {
        put(c.file, "0\n");
        c.set(c.in);
        EXPECT_EQ(c.get(), c.stored) << c.file << " " << c.in;
    }
    // Already at 9: nothing written.
    size_t before = traced("brightness /sys/class/backlight/colorled-up").size();
    set_Clolrled(12);
    EXPECT_EQ(traced("brightness /sys/class/backlight/colorled-up").size(), before);
    // A missing file: no effect, and a read error.
    unlink(board_pathS("/sys/class/backlight/backlight/brightness").c_str());
    lcdBrightness(5);
    EXPECT_EQ(get_lcd(), -1);
}

TEST(Brightness, InfraredRampWritesBothEnds) {
    put("/sys/class/backlight/irled-up/brightness", "7\n");
    size_t before = traced("brightness /sys/class/backlight/irled-up").size();
    soft_IR_Led(5);
    auto all = traced("brightness /sys/class/backlight/irled-up");
    std::vector<std::string> got(all.begin() + (long)before, all.end());
    std::vector<std::string> want = {"brightness /sys/class/backlight/irled-up/brightness 7",
                                     "brightness /sys/class/backlight/irled-up/brightness 6",
                                     "brightness /sys/class/backlight/irled-up/brightness 5"};
    EXPECT_EQ(got, want);
    soft_IR_Led(5);  // already there
    EXPECT_EQ(traced("brightness /sys/class/backlight/irled-up").size(), all.size());
}

TEST(Watchdog, ArmingIsRecordedOnly) {
    EXPECT_EQ(ktr_watchdog(), 0);
    EXPECT_EQ(watchdog_live(), 0);
    EXPECT_EQ(file("/dev/watchdog"), "arm 1\nping\n");
    unlink(board_pathS("/dev/watchdog").c_str());
    EXPECT_LT(ktr_watchdog(), 0);
    EXPECT_EQ(watchdog_set_time(5), -1);
}

TEST(DeviceCheck, MirrorsTheTwoFaultBits) {
    // Needs the shared block; in this test process it is created here.
    gpio_clearErrBit(0xFF);
    gpio_setErrBit(0x40);
    const uint32_t word = 0x04 | 0x08;
    put("/dev/KTR_checkdevice", std::string((const char *)&word, 4));
    EXPECT_EQ(check_ctp_network(), 0);
    EXPECT_EQ(gpio_getErr(), 0x44);
    const uint32_t word2 = 0x10;
    put("/dev/KTR_checkdevice", std::string((const char *)&word2, 4));
    check_ctp_network();
    EXPECT_EQ(gpio_getErr(), 0x50);
    put("/dev/KTR_checkdevice", "");  // a read of nothing changes nothing
    check_ctp_network();
    EXPECT_EQ(gpio_getErr(), 0x50);
}

} // namespace
