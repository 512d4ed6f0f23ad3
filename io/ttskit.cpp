// The engine kit's operations over the back end in use. The built-in engine
// is libespeak-ng in process when the build found it: voice "ko" for
// language 0 and "en-us" for 1, speed, volume and pitch as percentages of
// its defaults, KS C 5601 text converted with iconv, and its PCM resampled
// to the 16 kHz mono that Playback_PCM plays. Without it the kit never
// initialises, as on a board whose engine failed.
#include "ttskit.h"

#include <errno.h>
#include <iconv.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#ifdef TERM_HAVE_ESPEAK
#include <espeak-ng/speak_lib.h>
#endif

namespace {

std::atomic<const TtsKit *> g_kit{nullptr};

const TtsKit *kit() {
    const TtsKit *k = g_kit.load();
    return k ? k : tts_defaultKit();
}

// ---- No engine ----
int noInit(void) { return -1; }
int noLoad(int, const char *, int) { return PTTS_ERR_LOAD; }
int noError(void) { return PTTS_ERR_LOAD; }
void *noCreate(void *, PTTS_Callback, int, int) { return nullptr; }
int noSet(void *, int) { return -1; }
int noSpeak(void *, const char *, int) { return -1; }
int noDelete(void *) { return -1; }
const TtsKit kNoEngine = {noInit, noLoad, noError, noCreate, noSet,
                          noSet,  noSet,  noSet,   noSpeak,  noDelete};

#ifdef TERM_HAVE_ESPEAK
// ---- libespeak-ng ----
struct Voice {
    void *user;
    PTTS_Callback cb;
    int speed = 100, volume = 100, pitch = 100;
    int utf8 = 1;
};

std::mutex g_mutex; // the library keeps one synthesis state
int g_rate = 0;     // its sample rate once initialised
int g_error = 0;
int g_loaded = -1; // language loaded
std::vector<int16_t> *g_samples;

int collect(short *wav, int n, espeak_EVENT *) {
    if (wav && n > 0 && g_samples)
        g_samples->insert(g_samples->end(), wav, wav + n);
    return 0;
}

int esInit(void) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_rate > 0)
        return 0;
    int r = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (r <= 0) {
        g_error = PTTS_ERR_LOAD;
        return -1;
    }
    g_rate = r;
    espeak_SetSynthCallback(collect);
    return 0;
}

int esLoad(int language, const char *folder, int) {
    std::lock_guard<std::mutex> lock(g_mutex);
    struct stat st;
    if (!folder || stat(folder, &st) != 0 || !S_ISDIR(st.st_mode))
        return g_error = PTTS_ERR_FILE;
    if (language != 0 && language != 1)
        return g_error = PTTS_ERR_PARAM;
    if (g_rate <= 0 || espeak_SetVoiceByName(language ? "en-us" : "ko") != EE_OK)
        return g_error = PTTS_ERR_LOAD;
    g_loaded = language;
    return 0;
}

int esError(void) { return g_error; }

void *esCreate(void *user, PTTS_Callback cb, int language, int) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_rate <= 0 || g_loaded < 0 || !cb) {
        g_error = PTTS_ERR_THREAD;
        return nullptr;
    }
    if (language != g_loaded && (language < 0 || language > 1 ||
                                 espeak_SetVoiceByName(language ? "en-us" : "ko") != EE_OK)) {
        g_error = PTTS_ERR_PARAM;
        return nullptr;
    }
    g_loaded = language;
    Voice *v = new Voice();
    v->user = user;
    v->cb = cb;
    return v;
}

int clampPercent(int p) { return p < 10 ? 10 : p > 400 ? 400 : p; }
int esSpeed(void *h, int p) { return h ? (((Voice *)h)->speed = clampPercent(p), 0) : -1; }
int esVolume(void *h, int p) { return h ? (((Voice *)h)->volume = clampPercent(p), 0) : -1; }
int esPitch(void *h, int p) { return h ? (((Voice *)h)->pitch = clampPercent(p), 0) : -1; }
int esCharSet(void *h, int utf8) { return h ? (((Voice *)h)->utf8 = utf8 != 0, 0) : -1; }

std::string fromKsc(const char *text) {
    iconv_t cd = iconv_open("UTF-8", "EUC-KR");
    if (cd == (iconv_t)-1)
        return "";
    std::string out;
    char *in = const_cast<char *>(text);
    size_t inLeft = strlen(text);
    char buf[512];
    while (inLeft > 0) {
        char *o = buf;
        size_t oLeft = sizeof buf;
        size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buf, (size_t)(o - buf));
        if (r == (size_t)-1 && errno != E2BIG) {
            in++; // a byte that is no character is left out
            inLeft--;
        }
    }
    iconv_close(cd);
    return out;
}

// Linear interpolation to 16 kHz, handed to the callback in chunks.
void deliver(Voice *v, const std::vector<int16_t> &in, int rate) {
    if (in.empty())
        return;
    size_t outN = (size_t)((double)in.size() * 16000 / rate);
    std::vector<int16_t> out(outN);
    double step = (double)rate / 16000;
    for (size_t i = 0; i < outN; i++) {
        double pos = i * step;
        size_t a = (size_t)pos;
        size_t b = a + 1 < in.size() ? a + 1 : a;
        double f = pos - a;
        out[i] = (int16_t)(in[a] * (1 - f) + in[b] * f);
    }
    const size_t chunk = 4096;
    for (size_t at = 0; at < out.size(); at += chunk) {
        size_t n = out.size() - at < chunk ? out.size() - at : chunk;
        PTTS_Chunk c = {(uint32_t)(n * 2), (const uint8_t *)(out.data() + at)};
        v->cb(v, &c);
    }
}

int esSpeak(void *h, const char *text, int) {
    if (!h || !text)
        return -1;
    Voice *v = (Voice *)h;
    std::string utf8 = v->utf8 ? std::string(text) : fromKsc(text);
    std::vector<int16_t> samples;
    int rate;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        espeak_SetParameter(espeakRATE, espeak_GetParameter(espeakRATE, 0) * v->speed / 100, 0);
        espeak_SetParameter(espeakVOLUME, espeak_GetParameter(espeakVOLUME, 0) * v->volume / 100,
                            0);
        espeak_SetParameter(espeakPITCH, espeak_GetParameter(espeakPITCH, 0) * v->pitch / 100, 0);
        g_samples = &samples;
        espeak_ERROR r = espeak_Synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0,
                                      espeakCHARS_UTF8, nullptr, nullptr);
        espeak_Synchronize();
        g_samples = nullptr;
        rate = g_rate;
        if (r != EE_OK)
            return -1;
    }
    deliver(v, samples, rate);
    return 0;
}

int esDelete(void *h) {
    delete (Voice *)h;
    return h ? 0 : -1;
}

const TtsKit kEspeak = {esInit,   esLoad,  esError,   esCreate, esSpeed,
                        esVolume, esPitch, esCharSet, esSpeak,  esDelete};
#endif

} // namespace

const TtsKit *tts_noEngineKit(void) { return &kNoEngine; }

const TtsKit *tts_defaultKit(void) {
#ifdef TERM_HAVE_ESPEAK
    return &kEspeak;
#else
    return &kNoEngine;
#endif
}

void tts_useKit(const TtsKit *k) { g_kit = k; }

int PTTS_Initialize(void) { return kit()->initialize(); }
int PTTS_LoadEngine(int language, const char *folder, int flags) {
    return kit()->loadEngine(language, folder, flags);
}
int PTTS_GetError(void) { return kit()->getError(); }
void *PTTS_CreateThread(void *user, PTTS_Callback cb, int language, int speaker) {
    return kit()->createThread(user, cb, language, speaker);
}
int PTTS_SetSpeed(void *h, int percent) { return kit()->setSpeed(h, percent); }
int PTTS_SetVolume(void *h, int percent) { return kit()->setVolume(h, percent); }
int PTTS_SetPitch(void *h, int percent) { return kit()->setPitch(h, percent); }
int PTTS_SetCharSet(void *h, int utf8) { return kit()->setCharSet(h, utf8); }
int PTTS_TextToSpeech(void *h, const char *text, int flags) {
    return kit()->textToSpeech(h, text, flags);
}
int PTTS_DeleteThread(void *h) { return kit()->deleteThread(h); }

int PTTS_isUTF8(const char *text) {
    const unsigned char *s = (const unsigned char *)text;
    if (!s)
        return 0;
    while (*s) {
        int n = *s < 0x80             ? 0
                : (*s & 0xE0) == 0xC0 ? 1
                : (*s & 0xF0) == 0xE0 ? 2
                : (*s & 0xF8) == 0xF0 ? 3
                                      : -1;
        if (n < 0 || (n == 1 && *s < 0xC2))
            return 0;
        s++;
        for (int i = 0; i < n; i++, s++)
            if ((*s & 0xC0) != 0x80)
                return 0;
    }
    return 1;
}
