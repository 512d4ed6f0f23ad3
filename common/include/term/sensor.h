// VL53L1X time-of-flight distance sensor (I2C bus 2, address 0x29) and the
// ZN220 camera image processor (address 0x40, register pages).
//
// On the host the I2C buses are emulated in-process: a device exists when
// its folder "/dev/i2c-<bus>/<address in hex>" is on the board, the sensor
// reads its distance in millimetres from the file "distance" there and the
// processor its register values from "regs" ("page register value" lines).
#pragma once
#include <stdint.h>

typedef struct _FacePosition {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
} _FacePosition;

#ifdef __cplusplus
class VL53L1X {
  public:
    uint8_t address = 0x29;
    uint8_t distanceMode = 0;

    int begin(uint8_t addr);
    void softReset();
    void setDistanceMode(uint8_t mode);
    uint8_t getDistanceMode() const { return distanceMode; }
    int newDataReady();
    uint16_t getDistance();
    uint16_t getSignalRate();
    uint8_t getRangeStatus();
    void startMeasurement(uint8_t offset = 0);
    uint8_t readRegister(uint16_t reg);
    uint16_t readRegister16(uint16_t reg);
    int writeRegister(uint16_t reg, uint8_t value);
    int writeRegister16(uint16_t reg, uint16_t value);
    int i2c2Open();
    void i2c2Close();
    int writeZN220_register(uint8_t reg, uint8_t value);
    int ZN220_set_motion();
    int ZN220_set_data(uint8_t page, uint8_t reg, uint8_t value);
    int ZN220_get_data(uint8_t page, uint8_t reg);
};

extern VL53L1X distanceSensor;

extern "C" {
#endif

int vl53l1Setup(void);
// Distance in mm; 0 when the sensor gave no reading within one second.
int vl53l1GetDistance(void);
int vl53l1Open(void);
void vl53l1Close(void);
int ZN220_get_data(int page, int reg);
int ZN220_set_data(int page, int reg, int value);
int zn220_set_motion(void);
int zn220_aec_face_windows_set_windows(const _FacePosition *face);

// The exposure window of a face in processor coordinates (rows r1 <= r2,
// columns c1 <= c2), and the enlarged box in picture coordinates.
typedef struct Zn220Window {
    int left, right, top, bottom;
    int r1, r2, c1, c2;
} Zn220Window;
Zn220Window zn220_faceWindow(const _FacePosition *face);

#ifdef __cplusplus
}
#endif
