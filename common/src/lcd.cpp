// LCD panel start-up, sleep and wake (see term/lcd.h).
#include "term/lcd.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "term/board.h"
#include "term/gpio.h"

int g_lcd = -1;
int LCD_KJC_Kind = 0;

namespace {

// The LED thread opens the device; the message thread also sends sleep and
// wake: the descriptor is published with release and read with acquire.
int lcdFd() { return __atomic_load_n(&g_lcd, __ATOMIC_ACQUIRE); }

void xfer(uint8_t code, uint8_t value) {
    int fd = lcdFd();
    if (fd < 0)
        return;
    uint8_t b[2] = {code, value};
    ssize_t n = write(fd, b, 2);  // a panel that does not answer stays dark
    (void)n;
}

void pageSelect(uint8_t last) {
    const uint8_t v[5] = {0x77, 0x01, 0x00, 0x00, last};
    for (int i = 0; i < 5; i++)
        SPI_Write_Cmd_DATA((uint16_t)(0xFF00 + i), v[i]);
}

void mfrPage(uint8_t page) {
    const uint8_t v[5] = {0x55, 0xAA, 0x52, 0x08, page};
    for (int i = 0; i < 5; i++)
        SPI_Write_Cmd_DATA((uint16_t)(0xF000 + i), v[i]);
}

// A run of registers reg, reg+1, ... The panel makers' values are not ours
// to know: every value from this function is a placeholder that keeps the
// order and the count of the writes.
void placeholderRun(uint16_t reg, int count) {
    for (int i = 0; i < count; i++)
        SPI_Write_Cmd_DATA((uint16_t)(reg + i), 0x00);
}

void initKjc() {
    __SPI_Write_Cmd(0x1100);
    usleep(240 * 1000);
    pageSelect(0x13);
    LCD_KJC_Kind = SPI_Read_Cmd_DATA(0x0400);
    pageSelect(0x10);
    // Power and timing C000-C201 and CC00 (placeholders).
    placeholderRun(0xC000, 2);
    placeholderRun(0xC100, 2);
    placeholderRun(0xC200, 2);
    placeholderRun(0xCC00, 1);
    // Positive and negative gamma (placeholders).
    placeholderRun(0xB000, 16);
    placeholderRun(0xB100, 16);
    pageSelect(0x11);
    const uint16_t power[] = {0xB000, 0xB100, 0xB200, 0xB300, 0xB500, 0xB700,
                              0xB800, 0xB900, 0xC100, 0xC200, 0xD000};
    for (uint16_t r : power)
        placeholderRun(r, 1);
    usleep(100 * 1000);
    pageSelect(0x11);
    // GIP timing (placeholders).
    const struct { uint16_t reg; int n; } gip[] = {
        {0xE000, 3}, {0xE100, 11}, {0xE200, 13}, {0xE300, 4}, {0xE400, 2}, {0xE500, 16},
        {0xE600, 4}, {0xE700, 2}, {0xE800, 16}, {0xEB00, 7}, {0xEC00, 2}, {0xED00, 16}};
    for (auto &g : gip)
        placeholderRun(g.reg, g.n);
    if (LCD_KJC_Kind == 0x5A) {
        pageSelect(0x13);
        SPI_Write_Cmd_DATA(0xB900, 0x80);
        pageSelect(0x00);
        __SPI_Write_Cmd(0x2100);
        __SPI_Write_Cmd(0x2900);
    } else {
        pageSelect(0x00);
        __SPI_Write_Cmd(0x2900);
    }
}

void initHme() {
    mfrPage(0x01);
    // Power registers B000-BF00: three values each for B0-BD, two for BE,
    // one for BF (placeholders). The run leaves out B4, which page 0 sets
    // below: the whole start is the panel's 382 data writes.
    for (int r = 0xB0; r <= 0xBF; r++) {
        if (r != 0xB4)
            placeholderRun((uint16_t)(r << 8), r <= 0xBD ? 3 : r == 0xBE ? 2 : 1);
    }
    mfrPage(0x01);
    // Six gamma curves of 52 values (placeholders).
    for (int r = 0xD1; r <= 0xD6; r++)
        placeholderRun((uint16_t)(r << 8), 52);
    mfrPage(0x00);
    SPI_Write_Cmd_DATA(0xB100, 0x7C);
    SPI_Write_Cmd_DATA(0xB400, 0x10);
    SPI_Write_Cmd_DATA(0xB600, 0x08);
    for (int i = 0; i < 4; i++)
        SPI_Write_Cmd_DATA((uint16_t)(0xB800 + i), 0x00);
    for (int i = 0; i < 3; i++)
        SPI_Write_Cmd_DATA((uint16_t)(0xBC00 + i), 0x00);
    SPI_Write_Cmd_DATA(0xCC00, 0x03);
    SPI_Write_Cmd_DATA(0x3500, 0x00);  // tearing effect on
    SPI_Write_Cmd_DATA(0x3A00, 0x77);  // 24-bit pixels
    __SPI_Write_Cmd(0x2800);
    __SPI_Write_Cmd(0x1000);
}

} // namespace

extern "C" {

void __SPI_Write_Cmd(uint16_t reg) {
    xfer(0x20, (uint8_t)(reg >> 8));
    xfer(0x00, (uint8_t)(reg & 0xFF));
}

void SPI_Write_Cmd_DATA(uint16_t reg, uint8_t value) {
    __SPI_Write_Cmd(reg);
    xfer(0x40, value);
}

int SPI_Read_Cmd_DATA(uint16_t reg) {
    __SPI_Write_Cmd(reg);
    xfer(0xC0, 0x00);
    int fd = lcdFd();
    if (fd < 0)
        return 0;
    if (board_hostMode()) {
        // The simulated panel answers with the byte in "/dev/spidev1.0-id".
        FILE *f = fopen(board_pathS("/dev/spidev1.0-id").c_str(), "re");
        int v = 0;
        if (f) {
            if (fscanf(f, "%i", &v) != 1)
                v = 0;
            fclose(f);
        }
        return v & 0xFF;
    }
    uint8_t b[2] = {0, 0};
    if (read(fd, b, 2) != 2)
        return 0;
    return b[1];
}

void lcd_spi_enable(void) {
    // On the host the device is a file that keeps every transfer in order.
    int flags = O_RDWR | O_CLOEXEC | (board_hostMode() ? O_APPEND : 0);
    int fd = open(board_pathS("/dev/spidev1.0").c_str(), flags);
    __atomic_store_n(&g_lcd, fd, __ATOMIC_RELEASE);
    if (fd < 0) {
        printf("lcd_spi_enable error\n");
        fflush(stdout);
        // Other threads still run: no exit handlers, no static destructors.
        _exit(1);
    }
    init_RM68180_H420_RGB();
}

void lcd_spi_disable(void) {
    int fd = __atomic_exchange_n(&g_lcd, -1, __ATOMIC_ACQ_REL);
    if (fd > 0)
        close(fd);
}

void init_RM68180_H420_RGB(void) {
    if (LCD_Vender == 1) {
        printf("[INFO]\t%4d:-------------------------------- LCD Vender [HME] %s\n", __LINE__, __func__);
        initHme();
    } else {
        printf("[INFO]\t%4d:-------------------------------- LCD Vender [KJC] %s\n", __LINE__, __func__);
        initKjc();
    }
}

void LCD_EnterSleep(void) {
    if (LCD_Vender == 1) {
        __SPI_Write_Cmd(0x2800);
        __SPI_Write_Cmd(0x1000);
    } else {
        __SPI_Write_Cmd(0x2800);
        SPI_Write_Cmd_DATA(0x1000, 0x02);
    }
    // The governor file written directly: no shell line is needed for it.
    int fd = open(board_pathS("/sys/devices/system/cpu/cpu0/cpufreq/scaling_governor").c_str(),
                  O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
        ssize_t n = write(fd, "powersave\n", 10);
        (void)n;
        close(fd);
    }
    gpio_trace("lcd sleep");
    printf("[INFO]\t%4d: LCD_EnterSleep  %s\n", __LINE__, __func__);
}

void LCD_ExitSleep(void) {
    if (LCD_Vender == 1)
        __SPI_Write_Cmd(0x1100);
    else
        SPI_Write_Cmd_DATA(0x1100, 0x11);
    __SPI_Write_Cmd(0x2900);
    gpio_trace("lcd wake");
}

} // extern "C"
