// Sound play-list thread and the audio pattern of term_main.
#include <string.h>
#include <sys/select.h>

#include "io.h"
#include "term/sound.h"

namespace {
uint8_t prev_audio_pt_repeat;

void logList() {
    IO_LOG("szAudioCtrlList %d,%d,%d,%d", szAudioCtrlList[0], szAudioCtrlList[1],
           szAudioCtrlList[2], szAudioCtrlList[3]);
}
} // namespace

int io_soundPlay(int sound, int instant) { return alsaPlay(sound, instant); }
void io_soundReset(void) { alsaReset(); }
void io_soundResetController(void) { alsaReset_controller(); }
int io_soundBusy(void) { return alsa_isBusy(); }

void io_audioPattern(const uint8_t *data, int len) {
    alsaReset_controller();
    SET_TTS_Stop();
    uint8_t *pattern = g_aData;
    memcpy(pattern, data, (size_t)(len < IO_AUDIO_PATTERN_LEN ? len : IO_AUDIO_PATTERN_LEN));
    uint8_t item = pattern[IO_AP_ITEM], repeat = pattern[IO_AP_REPEAT];
    IO_LOG("g_aData.audio_pt_item:%d, g_aData.audio_pt_repeat:%d", item, repeat);
    if (item == 0) {
        count_audio_pt_repeat = count_alarm_pt_repeat = prev_audio_pt_repeat = 0;
        if (repeat >= 2) {
            IO_LOG(" repeat 0xff 1");
            const uint8_t l[4] = {0, 0xFF, 0xFF, 0xFF};
            memcpy(szAudioCtrlList, l, 4);
            count_audio_pt_repeat = 0;
            logList();
        }
    } else if (repeat <= 1) {
        count_audio_pt_repeat = count_alarm_pt_repeat = prev_audio_pt_repeat = 0;
    } else if (prev_audio_pt_repeat == 0) {
        count_audio_pt_repeat = count_alarm_pt_repeat = 0;
        IO_LOG(" repeat 0xff 1");
        const uint8_t l[4] = {item, 0xFF, 0xFF, 0xFF};
        memcpy(szAudioCtrlList, l, 4);
        count_audio_pt_repeat = 0;
        logList();
    } else if (prev_audio_pt_repeat >= 2) {
        IO_LOG(" repeat 0xff 2");
        szAudioCtrlList[1] = item;
        count_audio_pt_repeat = 1;
        count_alarm_pt_repeat = repeat;
        logList();
    }
    IO_LOG("pt_mode, pt_repeat, item, %d,%d,%d", pattern[IO_AP_MODE], repeat, item);
    prev_audio_pt_repeat = repeat;
}

void *threadAPlayfunction(void *) {
    IO_LOG("threadAPlayfunction start");
    alsaPlay(207, 0);  // the start-up sound
    main_alsaListPlay();
    while (g_running) {
        struct timeval tv = {0, 300000};
        select(0, nullptr, nullptr, nullptr, &tv);
        main_alsaListPlay();
    }
    return nullptr;
}
