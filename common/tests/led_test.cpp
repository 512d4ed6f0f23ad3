// LED task on the simulated board: modes, phases and the counted blink, seen
// on the three LED pins.
#include "hostmain.h"
#include "term/board.h"
#include "term/gpio.h"
#include "term/led.h"
#include "term/swtimer.h"

namespace {

int pin(int n) {
    std::string v = tt::readFile(board_pathS("/sys/class/gpio/gpio" + std::to_string(n) + "/value"));
    return v.empty() ? -1 : v[0] - '0';
}

// LED outputs as bits 0 white, 1 green, 2 red, read back from the pins.
int pins() { return pin(GPIO_LED_WHITE) | pin(GPIO_LED_GREEN) << 1 | pin(GPIO_LED_RED) << 2; }

void tick() {
    TimerTask();
    LedTask();
}

class Led : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int p : {GPIO_LED_WHITE, GPIO_LED_GREEN, GPIO_LED_RED}) {
            gpio_export(p);
            gpio_set_dir(p, 0, 0);
        }
        g_led = LedRec{};
        g_tick = TickRec{};
    }
};

TEST_F(Led, SteadyAndIgnored) {
    LedSet(1, LED_ON);
    LedSet(3, LED_ON);  // no such LED
    tick();
    EXPECT_EQ(pins(), 0b010);
    EXPECT_EQ(IsLedOn(1), LED_ON);
    EXPECT_EQ(IsLedOn(3), 0);
    LedSet(1, LED_OFF);
    tick();
    EXPECT_EQ(pins(), 0);
}

TEST_F(Led, FastPhaseEveryOtherTickSlowPhaseEveryFive) {
    LedSet(0, LED_BLINK_FAST);
    LedSet(2, LED_BLINK_SLOW);
    std::string white, red;
    for (int i = 0; i < 20; i++) {
        tick();
        white += char('0' + pin(GPIO_LED_WHITE));
        red += char('0' + pin(GPIO_LED_RED));
    }
    EXPECT_EQ(white, "10101010101010101010");
    EXPECT_EQ(red, "00001111100000111110");
}

TEST_F(Led, SetAllAndReSet) {
    LedSetAll(LED_ON);
    tick();
    EXPECT_EQ(pins(), 0b111);
    LedSetAll(LED_OFF);
    tick();
    EXPECT_EQ(pins(), 0);
    g_led.mode[0] = LED_ON;  // stored modes come back with LedReSet
    LedReSet();
    tick();
    EXPECT_EQ(pins(), 0b001);
}

TEST_F(Led, CountedBlinkFlashesThenReturns) {
    LedSet(1, LED_ON);
    LedBlink(2, 2);
    LedBlink(0, 0);  // a count of 0 is ignored
    std::string red, green;
    for (int i = 0; i < 80 && !(i > 5 && g_led.state == 0); i++) {
        tick();
        red += char('0' + pin(GPIO_LED_RED));
        green += char('0' + pin(GPIO_LED_GREEN));
    }
    // Two flashes of red; green dark during the sequence and back afterwards.
    int flashes = 0;
    for (size_t i = 1; i < red.size(); i++)
        flashes += red[i] == '1' && red[i - 1] == '0';
    EXPECT_EQ(flashes, 2) << red;
    EXPECT_EQ(g_led.state, 0);
    tick();
    EXPECT_EQ(pin(GPIO_LED_GREEN), 1);
    EXPECT_EQ(pin(GPIO_LED_RED), 0);
    EXPECT_EQ(green.substr(0, 3), "000");
}

} // namespace
