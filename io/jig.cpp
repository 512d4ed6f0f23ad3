// Factory jig tests: the hardware checks the factory screens drive. Short
// tests act in the dispatcher's thread; the long ones run in one thread each
// and report to term_main until the screen ends them with p1 1.
//
// Everything goes through the board layer: files under board paths, device
// probes by board path, external tools through the runner by argument vector.
#include <arpa/inet.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "io.h"
#include "term/board.h"
#include "term/crypto.h"
#include "term/gpio.h"
#include "term/ipconf.h"
#include "term/led.h"
#include "term/sound.h"
#include "term/tmtime.h"

namespace {

enum { LED_WHITE = 0, LED_GREEN = 1, LED_RED = 2 };

// One test thread. Started only from the dispatcher's thread and joined there
// or at the daemon's stop, so the handle itself needs no lock.
struct JigThread {
    explicit JigThread(const char *n) : name(n) {}
    const char *name;
    std::atomic<int32_t> running{0};  // the test's run flag
    std::atomic<bool> done{true};     // the body has returned
    std::thread th;
};

JigThread g_sound("thread_factory_SoundPlay_test");
JigThread g_io("thread_factory_IO_test");
JigThread g_card("thread_factory_RfCard_test");
JigThread g_rtc("thread_factory_Rtc_test");
JigThread g_memory("thread_factory_Memory_test");
JigThread *const kThreads[] = {&g_sound, &g_io, &g_card, &g_rtc, &g_memory};

bool alive(const JigThread &t) { return t.running && g_running; }

// Sleeps ms in short steps; false as soon as the test or the daemon ends.
bool pause(const JigThread &t, int ms) {
    for (int left = ms; left > 0; left -= 50) {
        if (!alive(t))
            return false;
        usleep((useconds_t)(left < 50 ? left : 50) * 1000);
    }
    return alive(t);
}

void startTest(JigThread &t, void (*body)(JigThread &)) {
    // A test that runs or is still ending is not started a second time.
    if (t.th.joinable()) {
        if (!t.done)
            return;
        t.th.join();
    }
    t.running = 1;
    t.done = false;
    try {
        t.th = std::thread([&t, body] {
            body(t);
            t.running = 0;
            t.done = true;
        });
    } catch (const std::exception &) {
        t.running = 0;
        t.done = true;
        IO_LOG("%s creation failed.", t.name);
    }
}

int gpioLevel(int pin) {
    int v = 0;
    if (gpio_get_val(pin, &v) < 0)
        return 0;
    return v;
}

void sendEvent(int cmd, uint8_t p2, uint16_t len = 0, const void *data = nullptr) {
    msgQSendCmd_toRs422(cmd, 3, p2, len, data);
}

void soundTest(JigThread &t) {
    IO_LOG("start thread_factory_SoundPlay_test thread");
    sendEvent(MQ_MEVENT_JIG_SOUND, 1);
    for (int n = 1; n <= 15; n++)
        if (n != 7)
            io_soundPlay(n, 0);
    for (int n = 101; n <= 115; n++)
        io_soundPlay(n, 0);
    for (int n = 201; n <= 208; n++)
        io_soundPlay(n, 0);
    __atomic_store_n(&g_Current_sound_factory_test, 0u, __ATOMIC_RELAXED);
    uint32_t seen = 0;
    while (pause(t, 500)) {
        uint32_t cur = __atomic_load_n(&g_Current_sound_factory_test, __ATOMIC_RELAXED);
        if (cur != seen) {
            seen = cur;
            sendEvent(MQ_MEVENT_JIG_SOUND, (uint8_t)(cur - 1));
        }
        if (!io_soundBusy()) {
            pause(t, 1000);
            IO_LOG("current sound play : End");
            break;
        }
    }
}

void ioTest(JigThread &t) {
    setDoorDirection(1);
    IO_LOG("start thread_io_state thread");
    while (alive(t)) {
        if (!pause(t, 100))
            break;
        sendEvent(MQ_MEVENT_JIG_DOOR_SENSOR, (uint8_t)gpioLevel(GPIO_EXIT_BUTTON));
        if (!pause(t, 100))
            break;
        sendEvent(MQ_MEVENT_JIG_IO_INPUT, (uint8_t)gpioLevel(GPIO_HW_ERROR));
        char text[10] = {0};
        snprintf(text, sizeof text, "%04d mm", (int)gTof_mm);
        sendEvent(MQ_MEVENT_JIG_TOF, (uint8_t)g_JIG_TEST_TOF_readValue, (uint16_t)strlen(text), text);
        pause(t, 100);
    }
    IO_LOG("exit thread_io_state thread");
}

void cardTest(JigThread &t) {
    g_RfCard_readValue = 0;
    IO_LOG("start thread_factory_RfCard_test thread");
    int32_t last = 0;
    while (pause(t, 50)) {
        int32_t v = g_RfCard_readValue;
        if (v == 170 && v != last) {
            IO_LOG("RfCard status : %x", v);
            io_soundPlay(201, 0);
            g_RfCard_readValue = 0;
            last = 0;
        } else {
            last = v;
        }
    }
    IO_LOG("exit thread_factory_RfCard_test thread");
}

void rtcTest(JigThread &t) {
    IO_LOG("start thread_factory_Rtc_test thread");
    while (pause(t, 1000)) {
        uint8_t tm[6];
        // A clock that cannot be read reports zeros, never a stale reading.
        if (rtc2systemtime(tm) != 0)
            memset(tm, 0, sizeof tm);
        sendEvent(MQ_MEVENT_JIG_RTC, 0, sizeof tm, tm);
    }
    IO_LOG("exit thread_factory_Rtc_test thread");
}

bool boardPathExists(const char *path) {
    struct stat st;
    return stat(board_pathS(path).c_str(), &st) == 0;
}

// The first word of a line of the board's mount table is the device.
bool boardMounted(const char *dev) {
    FILE *f = fopen(board_pathS("/proc/mounts").c_str(), "r");
    if (!f)
        return false;
    char line[512];
    bool found = false;
    size_t n = strlen(dev);
    while (!found && fgets(line, sizeof line, f))
        found = strncmp(line, dev, n) == 0 && (line[n] == ' ' || line[n] == '\t');
    fclose(f);
    return found;
}

// A stick's file system is mounted on the folder: the bare folder of the
// root file system would pass the file test without any stick. On the board
// a mount point lies on another device than its parent; the host's mount
// stand-in maps a stick onto the folder as a link.
bool stickMountedOn(const char *folder) {
    std::string dir = board_pathS(folder);
    struct stat self, parent, link;
    if (board_hostMode())
        return lstat(dir.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && stat(dir.c_str(), &self) == 0 &&
               S_ISDIR(self.st_mode);
    return stat(dir.c_str(), &self) == 0 && stat((dir + "/..").c_str(), &parent) == 0 &&
           self.st_dev != parent.st_dev;
}

} // namespace

int check_test_file(const char *folder) {
    std::string path = board_pathS(std::string(folder) + "/test.bin");
    uint8_t out[256], in[256];
    for (int i = 0; i < 256; i++)
        out[i] = (uint8_t)i;
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    size_t w = fwrite(out, 1, sizeof out, f);
    bool ok = fclose(f) == 0 && w == sizeof out;
    size_t r = 0;
    if (ok && (f = fopen(path.c_str(), "rb")) != nullptr) {
        r = fread(in, 1, sizeof in, f);
        fclose(f);
    }
    unlink(path.c_str());
    return ok && r == sizeof in && crc32(out, sizeof out) == crc32(in, r) ? 1 : 0;
}

int is_usb_attached(void) {
    bool on = boardPathExists("/dev/sda");
    IO_LOG("%s", on ? "USB is attached" : "USB is dettached");
    return on;
}

int is_sd_attached(void) {
    bool on = boardPathExists("/dev/mmcblk2p1");
    IO_LOG("%s", on ? "SD is attached" : "SD is dettached");
    return on;
}

int is_sd_mounted(void) {
    bool on = boardMounted("/dev/mmcblk2p1");
    IO_LOG("%s", on ? "SD is mounted" : "SD is unmounted");
    return on;
}

int factory_EMMC_test(void) { return check_test_file("/mnt/data"); }

int factory_USB_test(void) {
    if (!is_usb_attached())
        return 0;
    if (!stickMountedOn("/mnt/usb")) {
        IO_LOG("USB is not mounted on %s", "/mnt/usb");
        return 0;
    }
    return check_test_file("/mnt/usb");
}

int factory_SD_test(void) {
    if (!is_sd_attached())
        return 0;
    std::string mountScript = board_pathS("/etc/sd_mount.sh");
    std::string umountScript = board_pathS("/etc/sd_umount.sh");
    const char *umount[] = {"sh", umountScript.c_str(), nullptr};
    int r = 0;
    if (is_sd_mounted()) {
        r = check_test_file("/mnt/sd");
        board_run(umount);
    } else {
        const char *mount[] = {"sh", mountScript.c_str(), nullptr};
        board_run(mount);
        if (is_sd_mounted())
            r = check_test_file("/mnt/sd");
        board_run(umount);
    }
    return r;
}

// Only a dotted IPv4 address reaches ping: no host names, no options.
int factory_ping_test(int count, const char *host) {
    struct in_addr a;
    if (!host || count < 1 || count > 100 || inet_pton(AF_INET, host, &a) != 1) {
        IO_LOG("ping test fail");
        return 0;
    }
    char n[8];
    snprintf(n, sizeof n, "%d", count);
    const char *argv[] = {"ping", "-c", n, host, nullptr};
    char out[4096];
    board_runOut(argv, out, sizeof out);
    const char *line = strstr(out, "packets");
    while (line && line > out && line[-1] != '\n')
        line--;
    char w[9][32];
    unsigned sent = 0, got = 0;
    if (line && sscanf(line, "%31s %31s %31s %31s %31s %31s %31s %31s %31s", w[0], w[1], w[2],
                       w[3], w[4], w[5], w[6], w[7], w[8]) == 9) {
        sent = (unsigned)atoi(w[0]);
        got = (unsigned)atoi(w[3]);
    }
    if (sent != 0 && sent == got) {
        IO_LOG("ping test %d%% okay", 100);
        return 1;
    }
    IO_LOG("ping test fail");
    return 0;
}

namespace {

void memoryTest(JigThread &t) {
    IO_LOG("start %s thread", t.name);
    int phase = 0;
    while (alive(t)) {
        if (phase == 0) {
            IO_LOG("\nEMMC Test");
            int ok = factory_EMMC_test();
            sendEvent(MQ_MEVENT_MEMORY_EMMC, (uint8_t)ok);
            IO_LOG("%s", ok ? "EMMC test okay." : "EMMC test fail.");
        } else {
            IO_LOG("USB Test");
            int ok = factory_USB_test();
            sendEvent(MQ_MEVENT_MEMORY_USB, (uint8_t)ok);
            IO_LOG("%s", ok ? "USB test okay." : "USB test fail.");
        }
        phase ^= 1;
        pause(t, 1500);
    }
    IO_LOG("exit %s thread", t.name);
}

// Restart and memory reset: the board restarts by the watchdog; on the host
// arming it is only recorded and the daemon carries on.
void restartBoard() {
    io_soundPlay(206, 0);
    const char *clean[] = {"clean.sh", nullptr};
    board_run(clean);
    sleep(5);
    ktr_watchdog();
}

void powerTest(uint8_t p1) {
    IO_LOG("MQ_GUI_FACTORY_PWR");
    if (p1 == 0) {
        for (int v = 0; v <= 100; v += 10)
            SetAlsaMasterVolume(v);
        set_upled(4);
        gpio_set_val(GPIO_LED_WHITE, 1);
        gpio_set_val(GPIO_LED_GREEN, 1);
        gpio_set_val(GPIO_LED_RED, 1);
        lcdBrightness(10);
        // Kept in the dispatcher's thread: the jig waits out the 23 s.
        for (int n = 101; n <= 115 && g_running; n++) {
            io_soundPlay(n, 0);
            sleep(1);
        }
        for (int n = 201; n <= 208 && g_running; n++) {
            io_soundPlay(n, 0);
            sleep(1);
        }
    } else if (p1 == 1) {
        IO_LOG("FACTORY_END");
        set_upled(0);
        IO_LOG("MQ_GUI_FACTORY_SOUND_VOL vol ---> %d", 10);
        SetAlsaMasterVolume(10);
        gpio_set_val(GPIO_LED_WHITE, 0);
        gpio_set_val(GPIO_LED_GREEN, 0);
        gpio_set_val(GPIO_LED_RED, 0);
        lcdBrightness(6);
    }
}

void ledTest(uint8_t p1, uint8_t p2) {
    if (p1 == 3) {
        LedSet(LED_WHITE, LED_OFF);
        LedSet(LED_RED, LED_OFF);
        LedSet(LED_GREEN, LED_OFF);
        switch (p2) {
        case 0:
            LedSet(LED_RED, LED_ON);
            IO_LOG("MQ_GUI_FACTORY_STATE_LED Red");
            break;
        case 1:
            LedSet(LED_GREEN, LED_ON);
            IO_LOG("MQ_GUI_FACTORY_STATE_LED Green");
            break;
        case 2:
            LedSet(LED_WHITE, LED_OFF);
            IO_LOG("MQ_GUI_FACTORY_STATE_LED White off");
            break;
        case 3:
            LedSet(LED_WHITE, LED_ON);
            IO_LOG("MQ_GUI_FACTORY_STATE_LED White on");
            break;
        }
    } else if (p1 == 1) {
        LedSet(LED_WHITE, LED_OFF);
        LedSet(LED_RED, LED_OFF);
        LedSet(LED_GREEN, LED_OFF);
        g_io.running = 0;
    }
}

void macTest() {
    uint8_t mac[6];
    // An address that cannot be read reports zeros.
    if (!getMacAddress("eth0", mac))
        memset(mac, 0, sizeof mac);
    IO_LOG("mac address : %02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    sendEvent(MQ_MEVENT_JIG_MAC, 0, sizeof mac, mac);
}

void startOrStop(JigThread &t, uint8_t p1, void (*body)(JigThread &)) {
    if (p1 == 0)
        startTest(t, body);
    else if (p1 == 1)
        t.running = 0;
}

} // namespace

void jig_TestSw(int code, uint8_t p1, uint8_t p2, uint16_t len, const uint8_t *data) {
    (void)data;
    switch (code) {
    case MQ_GUI_FACTORY_PWR:
        powerTest(p1);
        break;
    case MQ_GUI_FACTORY_LCD_TOUCH:
    case MQ_GUI_FACTORY_LCD_PIXEL:
        IO_LOG("MQ_GUI_FACTORY_LCD_xxx p1: %d, p2:%d", p1, p2);
        break;
    case MQ_GUI_FACTORY_SOUND_PLAY:
        IO_LOG("MQ_GUI_FACTORY_SOUND_PLAY p1: %d, p2:%d", p1, p2);
        startOrStop(g_sound, p1, soundTest);
        break;
    case MQ_GUI_FACTORY_SOUND_VOL:
        IO_LOG("MQ_GUI_FACTORY_SOUND_VOL vol:%d", p2);
        SetAlsaMasterVolume(p2);
        break;
    case MQ_GUI_FACTORY_STATE_LED:
        IO_LOG("MQ_GUI_FACTORY_STATE_LED p1: %d, p2:%d", p1, p2);
        ledTest(p1, p2);
        break;
    case MQ_GUI_FACTORY_IO_RELAY:
        IO_LOG("MQ_GUI_FACTORY_IO_RELAY p1: %d, p2:%d", p1, p2);
        if (p1 == 3 && p2 == 0) {
            gpio_set_val(GPIO_DOOR_RELAY, 1);
            IO_LOG("MQ_GUI_FACTORY_IO_RELAY  0 : N.O.");
        } else if (p1 == 3 && p2 == 1) {
            gpio_set_val(GPIO_DOOR_RELAY, 0);
            IO_LOG("MQ_GUI_FACTORY_IO_RELAY 1 : N.C.");
        } else {
            startOrStop(g_io, p1, ioTest);
        }
        break;
    case MQ_GUI_FACTORY_DOOR_SENSOR:
    case MQ_GUI_FACTORY_GPIO_INPUT:
        break;
    case MQ_GUI_FACTORY_SENSOR_TOF:
    case MQ_GUI_FACTORY_SENSOR_LIGHT:
        IO_LOG("MQ_GUI_FACTORY_SENSOR_TOF  p1: %d, p2:%d", p1, p2);
        break;
    case MQ_GUI_FACTORY_NET_RS422:
        IO_LOG("MQ_GUI_FACTORY_NET_RS422 p1: %d, p2:%d", p1, p2);
        break;
    case MQ_GUI_FACTORY_CAMERA:
        IO_LOG("MQ_GUI_FACTORY_CAMERA p1: %d, p2:%d", p1, p2);
        break;
    case MQ_GUI_FACTORY_CARD:
        IO_LOG("MQ_GUI_FACTORY_CARD p1: %d, p2:%d", p1, p2);
        startOrStop(g_card, p1, cardTest);
        break;
    case MQ_GUI_FACTORY_VERSION:
        IO_LOG("MQ_GUI_FACTORY_VERSION p1: %d, p2:%d", p1, p2);
        break;
    case MQ_GUI_FACTORY_RTC:
        IO_LOG("MQ_GUI_FACTORY_RTC p1: %d, p2:%d, len:%d", p1, p2, len);
        startOrStop(g_rtc, p1, rtcTest);
        break;
    case MQ_GUI_FACTORY_MAC:
        IO_LOG("MQ_GUI_FACTORY_MAC p1: %d, p2:%d", p1, p2);
        if (p1 == 0)
            macTest();
        break;
    case MQ_GUI_FACTORY_MEMORY_EMMC:
    case MQ_GUI_FACTORY_MEMORY_SD:
    case MQ_GUI_FACTORY_MEMORY_USB:
        IO_LOG("MQ_GUI_FACTORY_MEMORY p1: %d, p2:%d", p1, p2);
        startOrStop(g_memory, p1, memoryTest);
        break;
    case MQ_GUI_FACTORY_RESTART:
        IO_LOG("MQ_GUI_FACTORY_RESTART p1: %d, p2:%d", p1, p2);
        restartBoard();
        break;
    case MQ_GUI_FACTORY_MEMORY_RESET:
        IO_LOG("MQ_GUI_FACTORY_MEMORY_RESET p1: %d, p2:%d", p1, p2);
        restartBoard();
        break;
    case MQ_GUI_FACTORY_MICOM_UPDATE:
    case MQ_GUI_FACTORY_BLE:
        IO_LOG("jig %d p1: %d, p2:%d", code, p1, p2);
        break;
    case MQ_GUI_BUTTON_SOUND:
        io_soundPlay(202, 1);
        break;
    default:
        IO_LOG("jig %d p1: %d, p2:%d (%d bytes): unknown", code, p1, p2, len);
        break;
    }
}

void jig_stopAll(void) {
    for (JigThread *t : kThreads)
        t->running = 0;
    for (JigThread *t : kThreads)
        if (t->th.joinable())
            t->th.join();
}
