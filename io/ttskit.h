// The speech engine kit's operations as the speech glue calls them, and the
// back ends behind them: libespeak-ng in process where the build has it, an
// engine that never initialises where it has none, or one a test installs.
#pragma once
#include <stdint.h>

typedef struct PTTS_Chunk {
    uint32_t length; // bytes of 16-bit mono PCM at 16 kHz
    const uint8_t *data;
} PTTS_Chunk;

typedef int (*PTTS_Callback)(void *handle, PTTS_Chunk *chunk);

// One engine back end; every operation of the kit goes to the one in use.
typedef struct TtsKit {
    int (*initialize)(void);
    int (*loadEngine)(int language, const char *voiceFolder, int flags);
    int (*getError)(void);
    void *(*createThread)(void *user, PTTS_Callback cb, int language, int speaker);
    int (*setSpeed)(void *h, int percent);
    int (*setVolume)(void *h, int percent);
    int (*setPitch)(void *h, int percent);
    int (*setCharSet)(void *h, int utf8);
    int (*textToSpeech)(void *h, const char *text, int flags);
    int (*deleteThread)(void *h);
} TtsKit;

// The engine built in (espeak-ng, or the one without an engine).
const TtsKit *tts_defaultKit(void);
const TtsKit *tts_noEngineKit(void);
// Replaces the engine (tests); null puts the built-in one back.
void tts_useKit(const TtsKit *kit);

int PTTS_Initialize(void);
int PTTS_LoadEngine(int language, const char *voiceFolder, int flags);
int PTTS_GetError(void);
void *PTTS_CreateThread(void *user, PTTS_Callback cb, int language, int speaker);
int PTTS_SetSpeed(void *h, int percent);
int PTTS_SetVolume(void *h, int percent);
int PTTS_SetPitch(void *h, int percent);
// 1 when the text is valid UTF-8.
int PTTS_isUTF8(const char *text);
int PTTS_SetCharSet(void *h, int utf8);
int PTTS_TextToSpeech(void *h, const char *text, int flags);
int PTTS_DeleteThread(void *h);

// Kit error codes (PTTS_GetError).
enum {
    PTTS_ERR_FILE = -1,
    PTTS_ERR_MEMORY = -2,
    PTTS_ERR_THREAD = -3,
    PTTS_ERR_LOAD = -5,
    PTTS_ERR_PARAM = -6,
    PTTS_ERR_SPEAKER = -7,
};
