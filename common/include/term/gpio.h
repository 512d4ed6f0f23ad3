// Board pins (sysfs GPIO), the hardware watchdog, the backlight brightness
// files and the device-check word.
//
// On the host (board_hostMode()) the same files live under TERM_ROOT as plain
// files: exporting a pin makes gpioN/ appear, writing the value of an input
// pin changes nothing (as the kernel refuses it), and every output change is
// also appended to the trace file with a monotonic time stamp.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Board pins.
enum {
    GPIO_RS485_TX = 192,
    GPIO_HW_ERROR = 101,
    GPIO_BLE_LCD_RESET = 72,
    GPIO_EXIT_BUTTON = 169,
    GPIO_LED_WHITE = 168,
    GPIO_LED_GREEN = 175,
    GPIO_LED_RED = 170,
    GPIO_IN_10 = 10,
    GPIO_APPROACH = 11,
    GPIO_LCD_VENDOR = 34,
    GPIO_DOOR_RELAY = 176,
    GPIO_NFC_RESET = 194,
};

// Trace of outputs (host only): "/tmp/board-trace.log" of the board, one
// line per event, "<seconds.microseconds monotonic> <what>".
#define GPIO_TRACE_FILE "/tmp/board-trace.log"
void gpio_trace(const char *format, ...) __attribute__((format(printf, 1, 2)));

int gpio_export(int pin);
int gpio_unexport(int pin);
int gpio_set_dir(int pin, int input, int value);
int gpio_set_val(int pin, int value);
// 0 and *value = 0/1, or negative with *value unchanged.
int gpio_get_val(int pin, int *value);
int gpio_open(int pin);
int gpio_close(int fd);

// Strap of the LCD panel maker, read by allocateGpio (1 HME, 0 KJC).
extern int LCD_Vender;

void allocateGpio(void);
void freeGpio(void);
void setDoorDirection(int level);

int lcdBrightness(int level);
int get_lcd(void);
int get_upled(void);
int get_Colorled(void);
int set_Clolrled(int level);
int set_upled_jpegstream(int level);
int set_upled(int level);
void soft_IR_Led(int target);

int ktr_watchdog(void);
int watchdog_set_time(int seconds);
int watchdog_live(void);

// Mirrors bits 0x04 and 0x10 of the device-check word into cur_imx6_err.
int check_ctp_network(void);

// The device error word of the shared block (cur_imx6_err); the bit helpers
// do nothing while the block is not there.
int32_t gpio_getErr(void);
void gpio_setErrBit(int32_t mask);  // sets a bit of the device error word
void gpio_clearErrBit(int32_t mask);

#ifdef __cplusplus
}
#endif
