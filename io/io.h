// term_io: process-wide state shared by its threads, and the helpers every
// module of the daemon uses. Single bytes and words, no locks: a reader takes
// whatever value is there at its next tick.
#pragma once
#include <stdint.h>
#include <stdio.h>

#include <atomic>

#include "term/records.h"
#include "term/shm.h"

#define IO_LOG(fmt, ...)                                                                  \
    do {                                                                                  \
        printf("[INFO]\t%4d:" fmt " %s\n", __LINE__, ##__VA_ARGS__, __func__);            \
        fflush(stdout);                                                                   \
    } while (0)

extern std::atomic<int32_t> g_running_gpio_normal;
extern std::atomic<int32_t> g_running;
extern std::atomic<uint8_t> g_EventData[IO_EVENT_LEN];
extern std::atomic<uint8_t> g_door_open_force;
extern std::atomic<uint8_t> g_door_nc_force;
extern std::atomic<uint8_t> g_door_ctrl_time;

inline uint8_t ev(int i) { return g_EventData[i].load(std::memory_order_relaxed); }

// Events to term_main (mtype 3) and to term_facecam (mtype 4).
int msgQSendCmd_toRs422(int cmd, uint8_t p1, uint8_t p2, uint16_t len, const void *data);
int msgQSendCmd_toFaceCamera(int cmd, uint8_t p1, uint8_t p2, uint16_t len, const void *data);

void SetKeyLedMode(const char *a, const char *b);
void SetKeyLedSetLEDALL(int state);
void SetDoorOpenForce(uint8_t v);
void SetDoorNcForce(uint8_t v);

// Dispatcher of the commands of term_main; `got` is the number of bytes that
// arrived after mtype (the payload is trusted only as far as it arrived).
void parsingRs422Event(const MsgQPacket *pkt, int got);

// Threads (door.cpp, ledthread.cpp, devcheck.cpp, audio.cpp, nfc.cpp).
void *threadGpioCtrlfunction(void *arg);
void *threadLedControlfunction(void *arg);
void *threadImx6DeviceCheckfunction(void *arg);
void *threadAPlayfunction(void *arg);
void CheckForceDoorControl(int force);
// The relay mode whose locked level the relay rests at: read from the
// settings file at start, then taken from each configuration; -1 while
// unknown (then the relay is left as it is found).
extern std::atomic<int> g_relayLockMode;
// The relay mode stored in the settings file (its backup when the file fails
// its check); -1 when neither can be read.
int door_modeFromSettings(void);
// At start and at every stop: the relay to the locked level of
// g_relayLockMode; nothing while that is unknown or 0 (relay not used).
void door_lockRelay(void);
// After a configuration was copied into g_EventData: the relay set up for its
// mode (mode 0 leaves the pin as it is). A configuration that keeps the mode
// leaves a running pulse and a held time window alone.
void door_applyConfig(void);

int make_nfc(void);
void nfcExit(void);
void nfcJoin(void);
extern std::atomic<int32_t> g_RfCard_readValue;

// Presence state (ledthread.cpp), read by the factory tests too.
extern std::atomic<int32_t> gTof_mm;
extern std::atomic<int32_t> g_JIG_TEST_TOF_readValue;
int get_Tof_mm(int mode);
int TofScanning(uint8_t v);
void send_ToF_event(int result);
int _illuminanceScanning(int value);

// The shared block's common area; null while it cannot be attached.

sCommon *io_common();
int32_t io_commonWord(int32_t sCommon::*field);

// Sound player and speech glue (audio.cpp, tts.cpp).
void io_audioPattern(const uint8_t *data, int len);
int io_soundPlay(int sound, int instant);
void io_soundReset(void);
void io_soundResetController(void);
int io_soundBusy(void);
void SET_TTS_Stop(void);
// Factory jig tests (jig.cpp). jig_stopAll ends and joins the test threads.
void jig_TestSw(int code, uint8_t p1, uint8_t p2, uint16_t len, const uint8_t *data);
void jig_stopAll(void);
int check_test_file(const char *folder);
int is_usb_attached(void);
int is_sd_attached(void);
int is_sd_mounted(void);
int factory_EMMC_test(void);
int factory_USB_test(void);
int factory_SD_test(void);
int factory_ping_test(int count, const char *host);
