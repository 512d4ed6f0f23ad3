// Command dispatcher of term_io: a table of code, least payload length and
// handler. A payload is read only as far as it arrived.
#include <string.h>

#include "io.h"
#include "term/gpio.h"
#include "term/lcd.h"
#include "term/led.h"
#include "term/msgq.h"

namespace {

struct Cmd {
    const MsgQPacket *pkt;
    int len;  // trusted payload length
};

void onNfcStart(const Cmd &) {
    int r = make_nfc();
    if (r > 0)
        IO_LOG("make nfc 422(%d):ERR-Thread creation failed.", 3);
}

void onStop(const Cmd &) {
    SetKeyLedMode("0", "0");
    g_running_gpio_normal = 0;
    g_running = 0;
}

void onEventConfig(const Cmd &c) {
    uint8_t keep = ev(IO_EV_LCD_STATE);
    int n = c.len < IO_EVENT_LEN ? c.len : IO_EVENT_LEN;
    for (int i = 0; i < n; i++)
        g_EventData[i] = c.pkt->data[i];
    g_EventData[IO_EV_LCD_STATE] = keep;
    IO_LOG("422(%d):event config: door %d, relay mode %d, pulse %d s", 3, ev(IO_EV_DOOR_ON),
           ev(IO_EV_RELAY_MODE), ev(IO_EV_PULSE_SECONDS));
    door_applyConfig();
    CheckForceDoorControl(1);
}

void onDeviceControl(const Cmd &c) {
    if (c.pkt->p1 != 0)
        return;
    SetKeyLedMode("0", c.pkt->p2 != 0 ? "0" : "1");
}

void onLedState(const Cmd &c) { SetKeyLedSetLEDALL(c.pkt->p1); }

void onDoorOpen(const Cmd &c) {
    uint8_t mode = ev(IO_EV_RELAY_MODE);
    if (ev(IO_EV_DOOR_ON) == 0 || g_door_ctrl_time != 0 || mode == 0)
        return;
    if (c.pkt->p1 == 1 && mode == 2)
        SetDoorNcForce(1);
    SetDoorOpenForce(1);
}

void onSoundPlay(const Cmd &c) {
    uint32_t sound;
    memcpy(&sound, c.pkt->data, sizeof sound);
    SET_TTS_Stop();
    io_soundPlay((int)sound, c.pkt->p2);
}

void onAudioReset(const Cmd &c) {
    SET_TTS_Stop();
    if (c.pkt->p1 != 0)
        io_soundReset();
}

void onAudioEvent(const Cmd &c) {
    SET_TTS_Stop();
    IO_LOG("--- MQ_MEVENT_AUDIO_EVENT alsaPlayMixing");
    io_soundPlay(c.pkt->p1, c.pkt->p2);
}

void onSyncRequest(const Cmd &) {
    msgQSendCmd_toRs422(MQ_MEVENT_AUDIO_BUSY, (uint8_t)io_soundBusy(), 0, 0, nullptr);
}

void onAudioPattern(const Cmd &c) { io_audioPattern(c.pkt->data, c.len); }

void onTtsControl(const Cmd &c) {
    if (c.pkt->p1 != 0) {
        sCommon *sc = io_common();
        if (sc)
            __atomic_store_n(&sc->voiceBusy, 0, __ATOMIC_RELAXED);
    } else {
        SET_TTS_Stop();
    }
}

void onLcdPower(const Cmd &c) {
    uint8_t st = ev(IO_EV_LCD_STATE);
    if (c.pkt->p1 == 0) {
        LCD_EnterSleep();
        g_EventData[IO_EV_LCD_STATE] = st | 1;
    } else if (st & 1) {
        g_EventData[IO_EV_LCD_STATE] = st & ~1;
        LCD_ExitSleep();
    }
}

void onJig(const Cmd &c) {
    jig_TestSw(c.pkt->cmd, c.pkt->p1, c.pkt->p2, (uint16_t)c.len, c.pkt->data);
}

struct Entry {
    int code;
    int minLen;
    void (*fn)(const Cmd &);
};

const Entry kTable[] = {
    {MQ_MEVENT_NFC_START, 0, onNfcStart},
    {MQ_DAEMON_STOP, 0, onStop},
    {MQ_MEVENT_EVENT_CONFIG, 0, onEventConfig},  // a short record keeps the rest
    {MQ_MEVENT_DEVICE_CONTROL, 0, onDeviceControl},
    {MQ_MEVENT_LED_STATE, 0, onLedState},
    {MQ_MEVENT_DOOR_OPEN, 0, onDoorOpen},
    {MQ_MEVENT_SOUND_PLAY, 4, onSoundPlay},
    {MQ_MEVENT_AUDIO_RESET, 0, onAudioReset},
    {MQ_MEVENT_AUDIO_EVENT, 0, onAudioEvent},
    {MQ_MEVENT_SYNC_REQUEST, 0, onSyncRequest},
    {MQ_MEVENT_AUDIO_PATTERN, 0, onAudioPattern},  // likewise
    {MQ_MEVENT_TTS_CONTROL, 0, onTtsControl},
    {MQ_MEVENT_LCD_POWER, 0, onLcdPower},
    {MQ_GUI_BUTTON_SOUND, 0, onJig},
};

bool isJigCode(int code) {
    if (code >= 4002 && code <= 4026)
        return code % 2 == 0;
    if (code >= 4029 && code <= 4045)
        return code % 2 == 1;
    return false;
}

} // namespace

void parsingRs422Event(const MsgQPacket *pkt, int got) {
    int len = msgq_checkedLen(pkt, got);
    const Entry *e = nullptr;
    static const Entry jig = {0, 0, onJig};
    for (const Entry &t : kTable)
        if (t.code == pkt->cmd)
            e = &t;
    if (!e && isJigCode(pkt->cmd))
        e = &jig;
    if (!e)
        return;  // every other code is ignored without a line
    if (len < 0 || len < e->minLen) {
        IO_LOG("422(%d):command %d refused: payload %d of %d bytes", 3, pkt->cmd, len, e->minLen);
        return;
    }
    e->fn(Cmd{pkt, len});
}

void SetKeyLedMode(const char *a, const char *b) {
    (void)a;
    if (b && b[0] == '0' && b[1] == '\0') {
        gpio_set_val(GPIO_LED_WHITE, 0);
        gpio_set_val(GPIO_LED_GREEN, 0);
        gpio_set_val(GPIO_LED_RED, 0);
    }
}

void SetKeyLedSetLEDALL(int state) {
    enum { WHITE = 0, GREEN = 1, RED = 2 };
    if (state & 0x40) {
        LedSet(GREEN, LED_OFF);
        LedSet(RED, LED_BLINK_SLOW);
        LedSet(WHITE, LED_ON);
    } else if (state & 0x80) {
        LedSet(RED, LED_OFF);
        LedSet(GREEN, LED_ON);
        LedSet(WHITE, LED_ON);
    } else if (state & 0x20) {
        LedSet(WHITE, LED_OFF);
        LedSet(RED, LED_OFF);
        LedSet(GREEN, LED_OFF);
    } else {
        LedSet(RED, LED_OFF);
        LedSet(GREEN, LED_OFF);
    }
}

void SetDoorOpenForce(uint8_t v) { g_door_open_force = v; }
void SetDoorNcForce(uint8_t v) { g_door_nc_force = v; }
