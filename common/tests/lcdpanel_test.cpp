// LCD panel start-up, sleep and wake: the transfers collected by the
// simulated SPI device.
#include "hostmain.h"
#include "term/board.h"
#include "term/gpio.h"
#include "term/lcd.h"

namespace {

std::string spi() { return tt::readFile(board_pathS("/dev/spidev1.0")); }

// The 16-bit commands among the transfers ([0x20, hi], [0x00, lo]).
std::vector<int> commands(const std::string &raw) {
    std::vector<int> c;
    for (size_t i = 0; i + 3 < raw.size(); i += 2)
        if ((uint8_t)raw[i] == 0x20 && (uint8_t)raw[i + 2] == 0x00) {
            c.push_back((uint8_t)raw[i + 1] << 8 | (uint8_t)raw[i + 3]);
            i += 2;
        }
    return c;
}

size_t dataWrites(const std::string &raw) {
    size_t n = 0;
    for (size_t i = 0; i + 1 < raw.size(); i += 2)
        n += (uint8_t)raw[i] == 0x40;
    return n;
}

TEST(LcdPanel, HmeStartsDarkAndWakes) {
    LCD_Vender = 1;
    tt::writeFile(board_pathS("/dev/spidev1.0"), "");
    lcd_spi_enable();
    std::string start = spi();
    auto c = commands(start);
    ASSERT_GE(c.size(), 2u);
    EXPECT_EQ(c[c.size() - 2], 0x2800);
    EXPECT_EQ(c[c.size() - 1], 0x1000);
    EXPECT_EQ(start.size() % 2, 0u);
    LCD_ExitSleep();
    auto w = commands(spi().substr(start.size()));
    EXPECT_EQ(w, (std::vector<int>{0x1100, 0x2900}));
    size_t before = spi().size();
    LCD_EnterSleep();
    EXPECT_EQ(commands(spi().substr(before)), (std::vector<int>{0x2800, 0x1000}));
    EXPECT_EQ(tt::readFile(board_pathS("/sys/devices/system/cpu/cpu0/cpufreq/scaling_governor")), "powersave\n");
    lcd_spi_disable();
    EXPECT_EQ(g_lcd, -1);
}

// Counted on the device: every [0x40, v] of the start, both panel makers.
TEST(LcdPanel, StartWritesEachMakersNumberOfDataBytes) {
    struct Case {
        int vender;
        const char *id;
        size_t data;
    } cases[] = {{1, "0x00\n", 382}, {0, "0x00\n", 171}, {0, "0x5A\n", 177}};
    for (const Case &c : cases) {
        LCD_Vender = c.vender;
        tt::writeFile(board_pathS("/dev/spidev1.0-id"), c.id);
        tt::writeFile(board_pathS("/dev/spidev1.0"), "");
        lcd_spi_enable();
        std::string start = spi();
        EXPECT_EQ(start.size() % 2, 0u);
        EXPECT_EQ(dataWrites(start), c.data) << "vender " << c.vender << " id " << c.id;
        lcd_spi_disable();
    }
}

TEST(LcdPanel, KjcSleepAndWakeCarryData) {
    LCD_Vender = 0;
    tt::writeFile(board_pathS("/dev/spidev1.0"), "");
    lcd_spi_enable();
    std::string start = spi();
    EXPECT_EQ(commands(start).front(), 0x1100);
    EXPECT_EQ(commands(start).back(), 0x2900);
    EXPECT_GT(dataWrites(start), 150u);
    LCD_EnterSleep();
    std::string s = spi().substr(start.size());
    // 0x2800, then 0x1000 with data 0x02.
    EXPECT_EQ(s, std::string("\x20\x28\x00\x00\x20\x10\x00\x00\x40\x02", 10));
    lcd_spi_disable();
}

TEST(LcdPanel, KjcVariantByIdentificationByte) {
    struct Case {
        const char *id;
        std::vector<int> tail;
    } cases[] = {{"0x5A\n", {0x2100, 0x2900}}, {"0x00\n", {0x2900}}};
    for (const Case &c : cases) {
        LCD_Vender = 0;
        tt::writeFile(board_pathS("/dev/spidev1.0-id"), c.id);
        tt::writeFile(board_pathS("/dev/spidev1.0"), "");
        lcd_spi_enable();
        auto cmds = commands(spi());
        std::vector<int> tail(cmds.end() - (long)c.tail.size(), cmds.end());
        EXPECT_EQ(tail, c.tail) << c.id;
        if (c.tail.size() == 1) {
            EXPECT_NE(cmds[cmds.size() - 2], 0x2100);
        }
        lcd_spi_disable();
    }
}

} // namespace
