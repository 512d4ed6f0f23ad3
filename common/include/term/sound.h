// Sound player: numbered WAV files from /usr/wav ("%03d.wav"), a 64-entry
// play ring, an optional mixed second stream, the control list with repeat
// counters, raw speech PCM and the "Speaker" volume.
//
// In host mode the ALSA configuration comes from $TERM_ROOT/etc/asound.conf
// (a device that makes no noise), playback is paced in real time, the volume
// goes to the trace, and every sound that starts is appended to the trace
// file SOUND_TRACE_FILE with a monotonic time stamp.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SOUND_DIR "/usr/wav"
#define SOUND_MAX 399
#define SOUND_RING 64
#define SOUND_NONE 255
#define SOUND_TRACE_FILE "/tmp/sound-trace.log"
#define SOUND_ALSA_CONF "/etc/asound.conf"

// Control list (written by term_io).
extern uint8_t g_aData[6];           // [3] control play on, [4] single sound, [5] repeat count
extern uint8_t szAudioCtrlList[4];
extern uint8_t g_audioCtrlPos;
extern uint8_t count_audio_pt_repeat;
extern uint8_t count_alarm_pt_repeat;
// Sound number + 1 of the last sound chained into a running playback.
extern uint32_t g_Current_sound_factory_test;

void alsaInitial(void);
// Queues a sound (1..399); instant replaces the queue and skips the running
// file after its current chunk. Returns the sound number.
int alsaPlay(int sound, int instant);
int alsaPlayMixing(int sound, int flush);
void alsaReset_controller(void);
void alsaReset(void);
int alsa_isBusy(void);
// One step of the player; term_io's sound thread calls it in a loop.
void main_alsaListPlay(void);
void alsaCtrlPlay(int sound);
void alsaListCheck(void);
// Raw signed 16-bit mono 16 kHz speech from memory while voiceBusy is 1.
int Playback_PCM(const uint8_t *buffer, int length);
// Percent -> mixer value of the volume table; the value set, or -1.
int SetAlsaMasterVolume(int percent);
int alsaVolumeValue(int percent);

#ifdef __cplusplus
}
#endif
