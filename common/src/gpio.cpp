// Board pins, watchdog, brightness and device check (see term/gpio.h).
#include "term/gpio.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/watchdog.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "term/board.h"
#include "term/trace.h"
#include "term/shm.h"

int LCD_Vender = 0;

namespace {

constexpr const char *kLcdBright = "/sys/class/backlight/backlight/brightness";
constexpr const char *kIrBright = "/sys/class/backlight/irled-up/brightness";
constexpr const char *kColorBright = "/sys/class/backlight/colorled-up/brightness";

std::string pinFile(int pin, const char *leaf) {
    char p[96];
    snprintf(p, sizeof p, "/sys/class/gpio/gpio%d/%s", pin, leaf);
    return board_pathS(p);
}

// One write of the whole text; -1 when the file cannot be opened.
int writeText(const std::string &path, const char *text, int *err = nullptr) {
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        if (err)
            *err = errno;
        return -1;
    }
    ssize_t n = write(fd, text, strlen(text));
    close(fd);
    return n < 0 ? -1 : 0;
}

// The host's pin reads as the kernel's: an input's value is the outside
// world's, which no write of ours replaces.
bool hostPinIsInput(int pin) {
    FILE *f = fopen(pinFile(pin, "direction").c_str(), "re");
    if (!f)
        return false;
    char d[8] = "";
    bool in = fgets(d, sizeof d, f) && strncmp(d, "in", 2) == 0;
    fclose(f);
    return in;
}

void hostMakePin(int pin) {
    char p[64];
    snprintf(p, sizeof p, "/sys/class/gpio/gpio%d", pin);
    std::string dir = board_pathS(p);
    struct stat st;
    if (stat(dir.c_str(), &st) == 0)
        return;  // an unexported pin keeps its level, as the hardware does
    mkdir(dir.c_str(), 0755);
    FILE *f = fopen((dir + "/direction").c_str(), "we");
    if (f) {
        fputs("in\n", f);
        fclose(f);
    }
    f = fopen((dir + "/value").c_str(), "we");
    if (f) {
        fputs("0\n", f);
        fclose(f);
    }
}

int hostValue(int pin) {
    int fd = open(pinFile(pin, "value").c_str(), O_RDONLY | O_CLOEXEC);
    char c = 0;
    int v = -1;
    if (fd >= 0) {
        if (read(fd, &c, 1) == 1)
            v = c == '0' ? 0 : 1;
        close(fd);
    }
    return v;
}

// The kernel's answer to a direction write: "out" drives the line low,
// "high" and "low" set the level with the direction, and the file reads back
// "in" or "out". An output's direction write and its change of level are
// traced.
void hostDirection(int pin, const char *written) {
    bool out = strcmp(written, "in") != 0;
    if (out)
        gpio_trace("gpio %d direction %s", pin, written);
    FILE *f = fopen(pinFile(pin, "direction").c_str(), "we");
    if (f) {
        fputs(out ? "out\n" : "in\n", f);
        fclose(f);
    }
    if (!out)
        return;
    int level = strcmp(written, "high") == 0 ? 1 : 0;
    int before = hostValue(pin);
    if (writeText(pinFile(pin, "value"), level ? "1" : "0") == 0 && before != level)
        gpio_trace("gpio %d %d", pin, level);
}

int readNumber(const char *boardFile, int *out) {
    FILE *f = fopen(board_pathS(boardFile).c_str(), "re");
    if (!f) {
        printf("read error %s\n", strerror(errno));
        return -1;
    }
    int v = 0;
    int ok = fscanf(f, "%d", &v);
    fclose(f);
    if (ok != 1) {
        printf("read error %s\n", "no number");
        return -1;
    }
    *out = v;
    return 0;
}

int writeNumber(const char *boardFile, int v) {
    char t[16];
    snprintf(t, sizeof t, "%d", v);
    int r = writeText(board_pathS(boardFile), t);
    if (board_hostMode())
        gpio_trace("brightness %s %d", boardFile, v);
    return r;
}

// The device error word of the shared block.
volatile int32_t *errWord() {
    sCommon *c = static_cast<sCommon *>(sm_getSharedCommonAddress());
    return c ? &c->cur_imx6_err : nullptr;
}

} // namespace

extern "C" {

void gpio_trace(const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    board_vtrace(GPIO_TRACE_FILE, format, ap);
    va_end(ap);
}

int gpio_export(int pin) {
    char t[16];
    snprintf(t, sizeof t, "%d", pin);
    int err = 0;
    if (writeText(board_pathS("/sys/class/gpio/export"), t, &err) < 0) {
        fprintf(stderr, "Can't export GPIO %d pin: %s\n", pin, strerror(err));
        return -1;
    }
    if (board_hostMode())
        hostMakePin(pin);
    return 0;
}

int gpio_unexport(int pin) {
    char t[16];
    snprintf(t, sizeof t, "%d", pin);
    int err = 0;
    if (writeText(board_pathS("/sys/class/gpio/unexport"), t, &err) < 0) {
        fprintf(stderr, "Can't unexport GPIO %d pin: %s\n", pin, strerror(err));
        return -1;
    }
    return 0;
}

int gpio_set_dir(int pin, int input, int value) {
    // An output takes its level with its direction in one write: "out" would
    // drive the line low first, and a normally-closed door would open for
    // the time between two writes.
    const char *dir = input ? "in" : value == 1 ? "high" : "low";
    int err = 0;
    if (writeText(pinFile(pin, "direction"), dir, &err) < 0) {
        fprintf(stderr, "Can't set GPIO %d pin direction: %s\n", pin, strerror(err));
        return -1;
    }
    if (board_hostMode())
        hostDirection(pin, dir);
    return input ? gpio_set_val(pin, value) : 0;
}

int gpio_set_val(int pin, int value) {
    const char *t = value == 1 ? "1" : "0";
    bool host = board_hostMode();
    if (host && hostPinIsInput(pin))
        return 0;
    // The trace keeps changes only: the LED task rewrites its pins every tick.
    int before = host ? hostValue(pin) : -1;
    int err = 0;
    if (writeText(pinFile(pin, "value"), t, &err) < 0) {
        fprintf(stderr, "Can't set GPIO %d pin value: %s\n", pin, strerror(err));
        return -1;
    }
    if (host && before != (t[0] - '0'))
        gpio_trace("gpio %d %s", pin, t);
    return 0;
}

int gpio_get_val(int pin, int *value) {
    int fd = open(pinFile(pin, "value").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fprintf(stderr, "Can't get GPIO %d pin value: %s\n", pin, strerror(errno));
        return -1;
    }
    char c = 0;
    ssize_t n = read(fd, &c, 1);
    close(fd);
    if (n != 1)
        return -2;
    if (value)
        *value = c != '0' ? 1 : 0;
    return 0;
}

int gpio_open(int pin) {
    std::string p = pinFile(pin, "value");
    printf("[INFO]\t%4d:--------- gpio_Ctrl gpio_open %s\n", __LINE__, __func__);
    int fd = open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        fprintf(stderr, "Can't open GPIO %d pin: %s\n", pin, strerror(errno));
    return fd;
}

int gpio_close(int fd) { return fd >= 0 ? close(fd) : -1; }

static void setup(int pin, int input, int value) {
    gpio_export(pin);
    gpio_set_dir(pin, input, value);
}

void allocateGpio(void) {
    setup(GPIO_RS485_TX, 0, 0);
    setup(GPIO_HW_ERROR, 1, 0);
    setup(GPIO_BLE_LCD_RESET, 0, 0);
    usleep(240 * 1000);
    printf("[INFO]\t%4d:BLE, LCD reset %s\n", __LINE__, __func__);
    gpio_set_val(GPIO_BLE_LCD_RESET, 1);
    setup(GPIO_EXIT_BUTTON, 1, 0);
    setup(GPIO_LED_WHITE, 0, 1);
    setup(GPIO_LED_GREEN, 0, 1);
    setup(GPIO_LED_RED, 0, 0);
    setup(GPIO_IN_10, 1, 0);
    setup(GPIO_APPROACH, 1, 0);
    setup(GPIO_LCD_VENDOR, 1, 0);
    int v = LCD_Vender;
    if (gpio_get_val(GPIO_LCD_VENDOR, &v) == 0)
        LCD_Vender = v;
    printf("[INFO]\t%4d:-------------------------------- LCD_Vender %d %s\n", __LINE__, LCD_Vender,
           __func__);
    set_Clolrled(0);
}

void freeGpio(void) {
    // The relay is left at its locked level by the caller (term_io), which
    // knows the relay mode.
    const int pins[] = {GPIO_DOOR_RELAY, GPIO_EXIT_BUTTON, GPIO_LED_WHITE, GPIO_LED_GREEN,
                        GPIO_LED_RED, GPIO_LCD_VENDOR};
    for (int p : pins)
        gpio_unexport(p);
}

void setDoorDirection(int level) { setup(GPIO_DOOR_RELAY, 0, level); }

int lcdBrightness(int level) {
    if (level > 10)
        level = 10;
    return writeNumber(kLcdBright, level);
}

// The whole decimal number: a level of 10 reads back as 10.
int get_lcd(void) {
    int v = -1;
    return readNumber(kLcdBright, &v) == 0 ? v : -1;
}

int get_upled(void) {
    int v = -1;
    return readNumber(kIrBright, &v) == 0 ? v : -1;
}

int get_Colorled(void) {
    int v = -1;
    return readNumber(kColorBright, &v) == 0 ? v : -1;
}

int set_Clolrled(int level) {
    if (level > 9)
        level = 9;
    if (get_Colorled() == level)
        return 0;
    return writeNumber(kColorBright, level);
}

int set_upled_jpegstream(int level) { return writeNumber(kIrBright, level); }

int set_upled(int level) { return set_upled_jpegstream(level); }

void soft_IR_Led(int target) {
    int c = get_upled();
    if (target > 9)
        target = 9;
    if (c < 0)
        c = 0;
    if (c == target)
        return;
    int step = c < target ? 1 : -1;
    for (int v = c;; v += step) {
        set_upled_jpegstream(v);
        usleep(100 * 1000);
        if (v == target)
            break;
    }
}

// On the host the watchdog is a plain file: arming it records the event and
// reaches no real watchdog.
static int hostWatchdog(const char *what) {
    std::string p = board_pathS("/dev/watchdog");
    int fd = open(p.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char line[64];
    int n = snprintf(line, sizeof line, "%s\n", what);
    ssize_t w = write(fd, line, (size_t)n);
    (void)w;
    gpio_trace("watchdog %s", what);
    return close(fd);
}

int ktr_watchdog(void) {
    if (board_hostMode())
        return hostWatchdog("arm 1");
    int fd = open(board_pathS("/dev/watchdog").c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int t = 1;
    ioctl(fd, WDIOC_SETTIMEOUT, &t);
    ioctl(fd, WDIOC_GETTIMEOUT, &t);
    int dummy = 0;
    ioctl(fd, WDIOC_KEEPALIVE, &dummy);
    // Closed without the magic character: the watchdog stays armed.
    return close(fd);
}

int watchdog_set_time(int seconds) {
    if (board_hostMode()) {
        char w[32];
        snprintf(w, sizeof w, "timeout %d", seconds);
        return hostWatchdog(w) < 0 ? -1 : 0;
    }
    int fd = open(board_pathS("/dev/watchdog").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    ioctl(fd, WDIOC_SETTIMEOUT, &seconds);
    close(fd);
    return 0;
}

int watchdog_live(void) {
    if (board_hostMode())
        return hostWatchdog("ping") < 0 ? -1 : 0;
    int fd = open(board_pathS("/dev/watchdog").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int dummy = 0;
    ioctl(fd, WDIOC_KEEPALIVE, &dummy);
    close(fd);
    return 0;
}

int check_ctp_network(void) {
    int fd = open(board_pathS("/dev/KTR_checkdevice").c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        printf("err fd = %d\n", fd);
        return -1;
    }
    uint32_t word = 0;
    ssize_t n = read(fd, &word, sizeof word);
    close(fd);
    if (n != (ssize_t)sizeof word)
        return 0;
    const uint32_t bits[] = {0x04, 0x10};
    for (uint32_t b : bits) {
        if (word & b)
            gpio_setErrBit((int32_t)b);
        else
            gpio_clearErrBit((int32_t)b);
    }
    return 0;
}

int32_t gpio_getErr(void) {
    volatile int32_t *w = errWord();
    return w ? __atomic_load_n(w, __ATOMIC_RELAXED) : 0;
}

void gpio_setErrBit(int32_t mask) {
    volatile int32_t *w = errWord();
    if (w)
        __atomic_fetch_or(w, mask, __ATOMIC_RELAXED);
}

void gpio_clearErrBit(int32_t mask) {
    volatile int32_t *w = errWord();
    if (w)
        __atomic_fetch_and(w, ~mask, __ATOMIC_RELAXED);
}

} // extern "C"
