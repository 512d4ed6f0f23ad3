// Distance sensor and camera image processor (see term/sensor.h).
#include "term/sensor.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>

#include "term/board.h"

VL53L1X distanceSensor;

namespace {

// ---- I2C bus: the board's i2c-dev, or the host's emulated devices ----------
struct Bus {
    virtual ~Bus() = default;
    virtual int open(int bus) = 0;          // handle or -1
    virtual int select(int h, int addr) = 0; // 0 or -1
    virtual int write(int h, const uint8_t *b, int n) = 0;
    virtual int read(int h, uint8_t *b, int n) = 0;
    virtual void close(int h) = 0;
};

struct BoardBus : Bus {
    int open(int bus) override {
        char p[32];
        snprintf(p, sizeof p, "/dev/i2c-%d", bus);
        return ::open(board_pathS(p).c_str(), O_RDWR | O_CLOEXEC);
    }
    int select(int h, int addr) override { return ioctl(h, I2C_SLAVE, addr) < 0 ? -1 : 0; }
    int write(int h, const uint8_t *b, int n) override { return (int)::write(h, b, (size_t)n); }
    int read(int h, uint8_t *b, int n) override { return (int)::read(h, b, (size_t)n); }
    void close(int h) override { ::close(h); }
};

// Emulated devices of the simulated board, kept per process.
struct HostBus : Bus {
    struct Handle {
        int bus = 0;
        int addr = -1;
    };
    struct Device {
        std::map<int, uint8_t> regs;  // sensor: 16-bit index; processor: page << 8 | index
        int pointer = 0;
        int page = 0;
    };
    std::mutex m;
    std::map<int, Handle> handles;
    std::map<int, Device> devices;  // bus << 8 | address
    int next = 1;

    static std::string dir(int bus, int addr) {
        char p[48];
        snprintf(p, sizeof p, "/dev/i2c-%d/%02x", bus, addr);
        return board_pathS(p);
    }
    static bool present(int bus, int addr) {
        struct stat st;
        return stat(dir(bus, addr).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    static int distance(int bus, int addr) {
        FILE *f = fopen((dir(bus, addr) + "/distance").c_str(), "re");
        if (!f)
            return -1;
        int mm = -1;
        if (fscanf(f, "%d", &mm) != 1)
            mm = -1;
        fclose(f);
        return mm;
    }
    static int fileReg(int bus, int addr, int page, int reg) {
        FILE *f = fopen((dir(bus, addr) + "/regs").c_str(), "re");
        if (!f)
            return -1;
        int p, r, v, found = -1;
        while (fscanf(f, "%i %i %i", &p, &r, &v) == 3)
            if (p == page && r == reg)
                found = v & 0xFF;
        fclose(f);
        return found;
    }

    int open(int bus) override {
        char p[32];
        snprintf(p, sizeof p, "/dev/i2c-%d", bus);
        struct stat st;
        if (stat(board_pathS(p).c_str(), &st) != 0)
            return -1;
        std::lock_guard<std::mutex> l(m);
        int h = next++;
        handles[h].bus = bus;
        return h;
    }
    int select(int h, int addr) override {
        std::lock_guard<std::mutex> l(m);
        auto it = handles.find(h);
        if (it == handles.end() || !present(it->second.bus, addr))
            return -1;
        it->second.addr = addr;
        return 0;
    }
    int write(int h, const uint8_t *b, int n) override {
        std::lock_guard<std::mutex> l(m);
        auto it = handles.find(h);
        if (it == handles.end() || it->second.addr < 0 || n < 1)
            return -1;
        Handle &hd = it->second;
        if (!present(hd.bus, hd.addr))
            return -1;
        Device &d = devices[hd.bus << 8 | hd.addr];
        if (hd.addr == 0x29) {
            if (n < 2)
                return -1;
            d.pointer = b[0] << 8 | b[1];
            for (int i = 2; i < n; i++)
                d.regs[(d.pointer + i - 2) & 0xFFFF] = b[i];
        } else {
            d.pointer = b[0];
            if (n >= 2) {
                if (b[0] == 0x00)
                    d.page = b[1];
                else
                    d.regs[d.page << 8 | b[0]] = b[1];
            }
        }
        return n;
    }
    uint8_t sensorReg(Handle &hd, Device &d, int idx) {
        int mm = distance(hd.bus, hd.addr);
        switch (idx) {
        case 0x010F: return 0xEA;
        case 0x0110: return 0xCC;
        case 0x0031: return mm >= 0 ? 0 : 3;   // 3: no new data
        case 0x0089: return 9;                  // range valid
        case 0x0096: return mm >= 0 ? (uint8_t)(mm >> 8) : 0;
        case 0x0097: return mm >= 0 ? (uint8_t)mm : 0;
        case 0x00E5: return 3;
        default: {
            auto r = d.regs.find(idx);
            return r == d.regs.end() ? 0 : r->second;
        }
        }
    }
    int read(int h, uint8_t *b, int n) override {
        std::lock_guard<std::mutex> l(m);
        auto it = handles.find(h);
        if (it == handles.end() || it->second.addr < 0)
            return -1;
        Handle &hd = it->second;
        if (!present(hd.bus, hd.addr))
            return -1;
        Device &d = devices[hd.bus << 8 | hd.addr];
        for (int i = 0; i < n; i++) {
            if (hd.addr == 0x29) {
                b[i] = sensorReg(hd, d, (d.pointer + i) & 0xFFFF);
            } else {
                int key = d.page << 8 | ((d.pointer + i) & 0xFF);
                int v = fileReg(hd.bus, hd.addr, d.page, (d.pointer + i) & 0xFF);
                auto r = d.regs.find(key);
                b[i] = v >= 0 ? (uint8_t)v : r == d.regs.end() ? 0 : r->second;
            }
        }
        return n;
    }
    void close(int h) override {
        std::lock_guard<std::mutex> l(m);
        handles.erase(h);
    }
};

Bus &bus() {
    static BoardBus board;
    static HostBus host;
    if (board_hostMode())
        return host;
    return board;
}

int g_i2c2 = 0;  // the shared descriptor of bus 2; 0 while closed

#define SENSOR_LOG(what) printf("[INFO]\t%4d:error  %s\n", __LINE__, what)

uint8_t kConfigBlock[135] = {
    0x29, 0x02, 0x10, 0x00, 0x28, 0xBC, 0x7A, 0x81, 0x80, 0x07, 0x95, 0x00, 0xED, 0xFF, 0xF7,
    0xFD, 0x9E, 0x0E, 0x00, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x34, 0x00, 0x28, 0x00, 0x0D, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x11, 0x02, 0x00, 0x02, 0x08, 0x00, 0x08, 0x10, 0x01, 0x01, 0x00, 0x00, 0x00,
    0x00, 0xFF, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x0B, 0x00, 0x00, 0x02, 0x0A,
    0x21, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0xC8, 0x00, 0x00, 0x38, 0xFF, 0x01, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x91, 0x0F, 0x00, 0xA5, 0x0D, 0x00, 0x80, 0x00, 0x0C, 0x08, 0xB8,
    0x00, 0x00, 0x00, 0x00, 0x0E, 0x10, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x0F,
    0x0D, 0x0E, 0x0E, 0x01, 0x00, 0x02, 0xC7, 0xFF, 0x8B, 0x00, 0x00, 0x00, 0x01, 0x01, 0x40,
};
static_assert(sizeof kConfigBlock == 135, "configuration block");

const uint8_t kRangeStatus[16] = {2, 4, 1, 7, 3, 0, 255, 255, 9, 255, 255, 255, 255, 255, 10, 6};

// One processor access on its own opening of the bus.
int zn220Access(int busNo, const uint8_t (*pairs)[2], int count, int readIndex) {
    Bus &b = bus();
    int h = b.open(busNo);
    if (h < 0)
        return 0;
    int result = 0;
    if (b.select(h, 0x40) < 0) {
        SENSOR_LOG("zn220 select");
    } else {
        for (int i = 0; i < count; i++)
            b.write(h, pairs[i], 2);
        if (readIndex >= 0) {
            uint8_t idx = (uint8_t)readIndex, v = 0;
            b.write(h, &idx, 1);
            if (b.read(h, &v, 1) == 1)
                result = v;
        } else {
            result = 1;
        }
    }
    b.close(h);
    return result;
}

} // namespace

// ---- Sensor ------------------------------------------------------------------

int VL53L1X::i2c2Open() {
    if (g_i2c2 > 0)
        return 0;
    int h = bus().open(2);
    if (h < 0) {
        fprintf(stderr, "Failed to open the i2c bus; need to run as sudo?\n");
        return -1;
    }
    g_i2c2 = h;
    return 0;
}

void VL53L1X::i2c2Close() {
    if (g_i2c2 != 0)
        bus().close(g_i2c2);
    g_i2c2 = 0;
}

int VL53L1X::writeRegister(uint16_t reg, uint8_t value) {
    if (g_i2c2 <= 0 || bus().select(g_i2c2, address) < 0) {
        SENSOR_LOG("writeRegister");
        return 0;
    }
    uint8_t b[3] = {(uint8_t)(reg >> 8), (uint8_t)reg, value};
    return bus().write(g_i2c2, b, 3) == 3 ? 1 : 0;
}

int VL53L1X::writeRegister16(uint16_t reg, uint16_t value) {
    if (g_i2c2 <= 0 || bus().select(g_i2c2, address) < 0) {
        SENSOR_LOG("writeRegister16");
        return 0;
    }
    uint8_t b[4] = {(uint8_t)(reg >> 8), (uint8_t)reg, (uint8_t)(value >> 8), (uint8_t)value};
    return bus().write(g_i2c2, b, 4) == 4 ? 1 : 0;
}

uint8_t VL53L1X::readRegister(uint16_t reg) {
    if (g_i2c2 <= 0 || bus().select(g_i2c2, address) < 0) {
        SENSOR_LOG("readRegister");
        return 0;
    }
    uint8_t idx[2] = {(uint8_t)(reg >> 8), (uint8_t)reg}, v = 0;
    if (bus().write(g_i2c2, idx, 2) != 2 || bus().read(g_i2c2, &v, 1) != 1)
        return 0;
    return v;
}

uint16_t VL53L1X::readRegister16(uint16_t reg) {
    if (g_i2c2 <= 0 || bus().select(g_i2c2, address) < 0) {
        SENSOR_LOG("readRegister16");
        return 0;
    }
    uint8_t idx[2] = {(uint8_t)(reg >> 8), (uint8_t)reg}, v[2] = {0, 0};
    if (bus().write(g_i2c2, idx, 2) != 2 || bus().read(g_i2c2, v, 2) != 2)
        return 0;
    return (uint16_t)(v[0] * 256 + v[1]);
}

int VL53L1X::begin(uint8_t addr) {
    address = addr;
    if (i2c2Open() < 0)
        return 0;
    if (bus().select(g_i2c2, address) < 0) {
        fprintf(stderr, "Failed to acquire bus access or talk to slave\n");
        return 0;
    }
    if (readRegister16(0x010F) != 0xEACC)
        return 0;
    softReset();
    (void)readRegister(0x00E5);
    for (int i = 0; i < 36; i++)
        kConfigBlock[i] = readRegister((uint16_t)(0x0001 + i));
    printf("[INFO]\t%4d: sizeof configBlock = %d  %s\n", __LINE__, (int)sizeof kConfigBlock, __func__);
    for (int i = 0; i < (int)sizeof kConfigBlock; i++)
        writeRegister((uint16_t)(0x0001 + i), kConfigBlock[i]);
    return 1;
}

void VL53L1X::softReset() {
    writeRegister(0x0000, 0);
    usleep(100 * 1000);
    writeRegister(0x0000, 1);
}

void VL53L1X::setDistanceMode(uint8_t mode) {
    uint8_t a, b, c, d;
    switch (mode) {
    case 0: a = 7; b = 5; c = 56; d = 6; break;
    case 1: a = 11; b = 9; c = 120; d = 10; break;
    default: a = 15; b = 13; c = 184; d = 14; break;
    }
    writeRegister(0x0060, a);
    writeRegister(0x0063, b);
    writeRegister(0x0069, c);
    writeRegister(0x0078, a);
    writeRegister(0x0079, b);
    writeRegister(0x007A, d);
    writeRegister(0x007B, d);
    distanceMode = mode;
}

int VL53L1X::newDataReady() { return readRegister(0x0031) != 3 ? 1 : 0; }

uint16_t VL53L1X::getDistance() { return readRegister16(0x0096); }

uint16_t VL53L1X::getSignalRate() { return readRegister16(0x0098); }

uint8_t VL53L1X::getRangeStatus() {
    uint8_t s = readRegister(0x0089) & 0x1F;
    return s >= 4 && s <= 19 ? kRangeStatus[s - 4] : 255;
}

void VL53L1X::startMeasurement(uint8_t offset) {
    for (int i = offset; i < (int)sizeof kConfigBlock; i++)
        writeRegister((uint16_t)(0x0001 + i), kConfigBlock[i]);
}

int VL53L1X::writeZN220_register(uint8_t reg, uint8_t value) {
    const uint8_t p[1][2] = {{reg, value}};
    return zn220Access(2, p, 1, -1);
}

int VL53L1X::ZN220_set_motion() { return zn220_set_motion(); }

int VL53L1X::ZN220_set_data(uint8_t page, uint8_t reg, uint8_t value) {
    const uint8_t p[2][2] = {{0x00, page}, {reg, value}};
    return zn220Access(1, p, 2, -1);
}

int VL53L1X::ZN220_get_data(uint8_t page, uint8_t reg) {
    const uint8_t p[1][2] = {{0x00, page}};
    return zn220Access(1, p, 1, reg);
}

extern "C" {

int vl53l1Setup(void) {
    if (!distanceSensor.begin(0x29)) {
        printf("Sensor offline \n");
        return -1;
    }
    distanceSensor.setDistanceMode(2);
    return 0;
}

// A bounded wait: one second at most, then no reading.
int vl53l1GetDistance(void) {
    for (int i = 0; i < 20; i++) {
        if (distanceSensor.newDataReady())
            return distanceSensor.getDistance();
        usleep(50 * 1000);
    }
    return 0;
}

int vl53l1Open(void) {
    if (g_i2c2 > 0)
        return 0;
    int h = bus().open(2);
    if (h < 0) {
        printf("Failed to open the i2c bus; need to run as sudo?\n");
        return -1;
    }
    g_i2c2 = h;
    return 0;
}

void vl53l1Close(void) { distanceSensor.i2c2Close(); }

int ZN220_get_data(int page, int reg) {
    return distanceSensor.ZN220_get_data((uint8_t)page, (uint8_t)reg);
}

int ZN220_set_data(int page, int reg, int value) {
    return distanceSensor.ZN220_set_data((uint8_t)page, (uint8_t)reg, (uint8_t)value);
}

int zn220_set_motion(void) {
    static const uint8_t p[][2] = {{0x00, 0x02}, {0x70, 0x01}, {0x71, 0x01}, {0x72, 0x01},
                                   {0x73, 0x01}, {0x75, 0x01}, {0x76, 0x00}, {0x77, 0xFF},
                                   {0x78, 0x00}, {0x79, 0x01}, {0x7A, 0x01}};
    zn220Access(2, p, (int)(sizeof p / sizeof p[0]), 0x70);
    return 1;
}

Zn220Window zn220_faceWindow(const _FacePosition *f) {
    Zn220Window w{};
    int qw = f->width / 4, qh = f->height / 4;
    w.left = f->x - qw < 0 ? 0 : f->x - qw;
    w.right = w.left + f->width + 2 * qw;
    if (w.right > 720)
        w.right = 720;
    w.top = f->y - qh < 0 ? 0 : f->y - qh;
    w.bottom = w.top + f->height + 2 * qh;
    if (w.bottom > 1024)
        w.bottom = 1024;
    int ra = (int)(1920 - 1.5 * (w.bottom + 128));
    int rb = (int)(1920 - 1.5 * (w.top + 128));
    int ca = (int)(1.5 * (720 - w.right));
    int cb = (int)(1.5 * (720 - w.left));
    w.r1 = ra < rb ? ra : rb;
    w.r2 = ra < rb ? rb : ra;
    w.c1 = ca < cb ? ca : cb;
    w.c2 = ca < cb ? cb : ca;
    return w;
}

int zn220_aec_face_windows_set_windows(const _FacePosition *face) {
    if (!face)
        return 0;
    Zn220Window w = zn220_faceWindow(face);
    uint8_t p[40][2];
    int n = 0;
    static const uint8_t head[][2] = {
        {0x00, 0x01}, {0x05, 0x00}, {0x08, 0x20}, {0x0D, 0x0B}, {0x00, 0x02}, {0x4F, 0xFF},
        {0x50, 0xFF}, {0x53, 0x00}, {0x54, 0x28}, {0x55, 0x50}, {0x56, 0x78}, {0x57, 0xA0},
        {0x58, 0x00}, {0x59, 0x17}, {0x5A, 0x2D}, {0x5B, 0x44}, {0x5C, 0x5A}, {0x51, 0x00},
        {0x52, 0xFF}, {0x00, 0x03}};
    for (auto &h : head) {
        p[n][0] = h[0];
        p[n][1] = h[1];
        n++;
    }
    const int vals[4] = {w.r1, w.r2, w.c1, w.c2};
    for (int i = 0; i < 4; i++) {
        p[n][0] = (uint8_t)(0x11 + 2 * i);
        p[n][1] = (uint8_t)(vals[i] >> 8);
        n++;
        p[n][0] = (uint8_t)(0x12 + 2 * i);
        p[n][1] = (uint8_t)vals[i];
        n++;
    }
    const uint8_t tail[3][2] = {{0x24, 0x10}, {0x25, 0x10}, {0x25, 0x10}};
    for (auto &t : tail) {
        p[n][0] = t[0];
        p[n][1] = t[1];
        n++;
    }
    zn220Access(2, p, n, -1);
    return 1;
}

} // extern "C"
