// Speech prompts: a text through the engine kit into one PCM buffer, played
// by the sound player. Only SET_TTS_Stop has a caller in the daemon; the rest
// is the path that can be switched on.
#pragma once
#include <stdint.h>

#include <atomic>

#include "ttskit.h"

#define TTS_TEXT_BUF 128
#define TTS_TEXT_MAX 96    // bytes of text kept
#define TTS_PCM_BUF 320000 // 10 s at 16 kHz
#define TTS_REPEAT_FOREVER 255

extern std::atomic<int32_t> gSET_TTS;
extern std::atomic<int32_t> gTTS_Repeat;
extern std::atomic<int32_t> _LANG_CODE;
extern std::atomic<int32_t> _SPK_ID;
extern char gTTSBuf[TTS_TEXT_BUF];
extern std::atomic<void *> gpTTS;
extern uint32_t gPCMLength;
extern uint8_t gPCMBuf[TTS_PCM_BUF];

int Init_TTS(int english);
int TTS_Play(int language, const char *text);
int TTSPlay(int language, const char *text);
void SET_TTS_Play(int language, int repeat, const char *text);
void SET_TTS_Stop(void);
void threadCallTTS(void);
int CallBack(void *handle, PTTS_Chunk *chunk);
void NotifyError(int code);
