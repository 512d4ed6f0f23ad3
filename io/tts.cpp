// Speech prompt glue between the engine kit and the sound player.
#include "tts.h"

#include <string.h>
#include <unistd.h>

#include "io.h"
#include "term/board.h"
#include "term/shm.h"
#include "term/sound.h"

std::atomic<int32_t> gSET_TTS{0};
std::atomic<int32_t> gTTS_Repeat{0};
std::atomic<int32_t> _LANG_CODE{0};
std::atomic<int32_t> _SPK_ID{0};
char gTTSBuf[TTS_TEXT_BUF];
std::atomic<void *> gpTTS{nullptr};
uint32_t gPCMLength;
uint8_t gPCMBuf[TTS_PCM_BUF];

namespace {

const char kVoiceKo[] = "/ktr1/voices/ko_kr/";
const char kVoiceEn[] = "/ktr1/voices/en_us/";

// The longest prefix of at most `max` bytes that ends on a whole character:
// UTF-8 is cut before a lead byte, other text (KS C 5601 pairs) before an
// unfinished pair of high bytes.
size_t cutText(const char *text, size_t max) {
    size_t n = strnlen(text, max + 1);
    if (n <= max)
        return n;
    const unsigned char *t = (const unsigned char *)text;
    if (PTTS_isUTF8(text)) {
        n = max;
        while (n > 0 && (t[n] & 0xC0) == 0x80)
            n--;
        return n;
    }
    size_t high = 0;
    while (high < max && t[max - 1 - high] & 0x80)
        high++;
    return high % 2 ? max - 1 : max;
}

void voiceBusy(int32_t v) {
    sCommon *c = (sCommon *)sm_getSharedCommonAddress();
    if (c)
        __atomic_store_n(&c->voiceBusy, v, __ATOMIC_RELAXED);
}

// One synthesis and its playback. The handle is checked before any other
// kit call; with `keep` it is also published in gpTTS while it lives.
int speak(const char *text, bool keep) {
    alsaReset_controller();
    count_audio_pt_repeat = 0;
    count_alarm_pt_repeat = 0;
    voiceBusy(1);
    void *h = PTTS_CreateThread(nullptr, CallBack, _LANG_CODE, _SPK_ID);
    IO_LOG("PTTS_CreateThread");
    if (!h)
        return 1;
    if (keep)
        gpTTS = h;
    PTTS_SetSpeed(h, 89);
    PTTS_SetVolume(h, 200);
    PTTS_SetPitch(h, 89);
    if (PTTS_isUTF8(text)) {
        IO_LOG("TTS Text UTF-8!");
        PTTS_SetCharSet(h, 1);
    } else {
        IO_LOG("TTS Text KSC-5601!");
        PTTS_SetCharSet(h, 0);
    }
    IO_LOG("PTTS_TextToSpeech");
    gPCMLength = 0;
    memset(gPCMBuf, 0, sizeof gPCMBuf);
    PTTS_TextToSpeech(h, text, 1);
    Playback_PCM(gPCMBuf, (int)gPCMLength);
    gPCMLength = 0;
    memset(gPCMBuf, 0, sizeof gPCMBuf);
    if (keep) {
        void *mine = h;
        gpTTS.compare_exchange_strong(mine, nullptr);
    }
    PTTS_DeleteThread(h);
    return 1;
}

} // namespace

int Init_TTS(int english) {
    gSET_TTS = 0;
    gTTS_Repeat = 0;
    if (PTTS_Initialize() != 0) {
        IO_LOG("TTS Engine Init fail!");
        return 0;
    }
    const char *folder;
    if (english) {
        folder = kVoiceEn;
        _LANG_CODE = 1;
        _SPK_ID = 4;
    } else {
        folder = kVoiceKo;
        _LANG_CODE = 0;
        _SPK_ID = 0;
        IO_LOG("Language = korean");
        IO_LOG("Speaker = %d", _SPK_ID.load());
    }
    IO_LOG("Loading TTS Engine.dfag..");
    IO_LOG("db_path  = %s", folder);
    int r = PTTS_LoadEngine(_LANG_CODE, board_pathS(folder).c_str(), 0);
    if (r == 0)
        return 1;
    IO_LOG("TTS Engine Loding fail.(error code = %d)", r);
    NotifyError(PTTS_GetError());
    return 0;
}

int TTS_Play(int, const char *text) { return speak(text ? text : "", false); }

int TTSPlay(int, const char *text) {
    while (alsa_isBusy() == 1)
        usleep(10 * 1000);
    return speak(text ? text : "", true);
}

void SET_TTS_Play(int language, int repeat, const char *text) {
    IO_LOG("SET_TTS_Play [%d][%d]", language, repeat);
    _LANG_CODE = language;
    gTTS_Repeat = repeat;
    memset(gTTSBuf, 0, sizeof gTTSBuf);
    if (text)
        memcpy(gTTSBuf, text, cutText(text, TTS_TEXT_MAX));
    gSET_TTS = 1;
}

void SET_TTS_Stop(void) {
    gSET_TTS = 0;
    gTTS_Repeat = 0;
    gpTTS = nullptr;
}

void threadCallTTS(void) {
    int32_t one = 1;
    if (!gSET_TTS.compare_exchange_strong(one, 0))
        return;
    int32_t repeat = gTTS_Repeat;
    IO_LOG("threadCallTTS1[%d]", repeat);
    if (repeat <= 0)
        return;
    if (repeat != TTS_REPEAT_FOREVER)
        gTTS_Repeat.compare_exchange_strong(repeat, repeat - 1);
    char text[TTS_TEXT_BUF];
    memcpy(text, gTTSBuf, sizeof text);
    text[TTS_TEXT_BUF - 1] = 0;
    TTS_Play(_LANG_CODE, text);
    gSET_TTS = 1;
}

int CallBack(void *, PTTS_Chunk *chunk) {
    if (!chunk || chunk->length == 0 || !chunk->data)
        return 0;
    uint32_t room = TTS_PCM_BUF - gPCMLength;
    uint32_t n = chunk->length < room ? chunk->length : room;
    memcpy(gPCMBuf + gPCMLength, chunk->data, n);
    gPCMLength += n;
    return 0;
}

void NotifyError(int code) {
    switch (code) {
    case PTTS_ERR_FILE:
        IO_LOG("File Open Error!!!");
        break;
    case PTTS_ERR_MEMORY:
        IO_LOG("Memory insufficiency!!!");
        break;
    case PTTS_ERR_THREAD:
        IO_LOG("TTS Thread Generation Fail!!!");
        break;
    case PTTS_ERR_LOAD:
        IO_LOG("Engine Load Fail!!!");
        break;
    case PTTS_ERR_PARAM:
        IO_LOG("Invalid Parameter!!!");
        break;
    case PTTS_ERR_SPEAKER:
        IO_LOG("Invalid Speaker!!!");
        break;
    default:
        IO_LOG("Error Code = %d!!!", code);
        break;
    }
}
