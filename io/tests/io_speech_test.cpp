// The speech prompt glue through its functions, with a scripted engine kit
// (what was asked of it, how much PCM it answers) and with the built-in
// espeak-ng engine, whose prompts are saved as WAV files for a person to hear.
#include <iconv.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "term/shm.h"
#include "testsupport.h"
#include "tts.h"

using namespace std::chrono_literals;

namespace {

// ---- Scripted engine ----
struct Script {
    int initResult = 0, loadResult = 0, error = 0;
    bool giveHandle = true;
    size_t pcmBytes = 3200;
    std::vector<std::string> calls; // kit operations in order
    std::vector<std::string> texts; // texts synthesised
    std::vector<void *> deleted;
    std::vector<void *> gpDuringSynthesis;
    int handles = 0;
} S;

int sInit() {
    S.calls.push_back("init");
    return S.initResult;
}
int sLoad(int lang, const char *folder, int) {
    S.calls.push_back("load " + std::to_string(lang) + " " + folder);
    return S.loadResult;
}
int sError() { return S.error; }
PTTS_Callback g_cb;
void *sCreate(void *, PTTS_Callback cb, int lang, int spk) {
    S.calls.push_back("create " + std::to_string(lang) + " " + std::to_string(spk));
    g_cb = cb;
    return S.giveHandle ? (void *)(uintptr_t)(0x1000 + ++S.handles) : nullptr;
}
int sSpeed(void *, int p) {
    S.calls.push_back("speed " + std::to_string(p));
    return 0;
}
int sVolume(void *, int p) {
    S.calls.push_back("volume " + std::to_string(p));
    return 0;
}
int sPitch(void *, int p) {
    S.calls.push_back("pitch " + std::to_string(p));
    return 0;
}
int sCharSet(void *, int u) {
    S.calls.push_back("charset " + std::to_string(u));
    return 0;
}
int sSpeak(void *h, const char *text, int) {
    S.calls.push_back("speak");
    S.texts.push_back(text);
    S.gpDuringSynthesis.push_back(gpTTS.load());
    std::vector<uint8_t> pcm(S.pcmBytes, 0x11);
    PTTS_Chunk empty = {0, pcm.data()};
    g_cb(h, &empty);
    for (size_t at = 0; at < pcm.size(); at += 5000) {
        PTTS_Chunk c = {(uint32_t)std::min<size_t>(5000, pcm.size() - at), pcm.data() + at};
        g_cb(h, &c);
    }
    return 0;
}
int sDelete(void *h) {
    S.deleted.push_back(h);
    return 0;
}
const TtsKit kScripted = {sInit,   sLoad,  sError,   sCreate, sSpeed,
                          sVolume, sPitch, sCharSet, sSpeak,  sDelete};

class Speech : public ::testing::Test {
  protected:
    tt::Board board; // the null sound device and the traces
    void SetUp() override {
        S = Script();
        tts_useKit(&kScripted);
        SET_TTS_Stop();
    }
    void TearDown() override { tts_useKit(nullptr); }
    int polls(int n) {
        size_t before = S.texts.size();
        for (int i = 0; i < n; i++)
            threadCallTTS();
        return (int)(S.texts.size() - before);
    }
};

TEST_F(Speech, RepeatCountAndStop) {
    SET_TTS_Play(1, 2, "door open");
    EXPECT_EQ(polls(5), 2);
    EXPECT_EQ(gSET_TTS, 0) << "the prompt is done";
    EXPECT_EQ(_LANG_CODE, 1);

    SET_TTS_Play(0, TTS_REPEAT_FOREVER, "again");
    EXPECT_EQ(polls(12), 12);
    SET_TTS_Stop();
    EXPECT_EQ(polls(5), 0);
    EXPECT_EQ(gSET_TTS, 0);
    EXPECT_EQ(gTTS_Repeat, 0);

    SET_TTS_Play(0, 0, "never");
    EXPECT_EQ(polls(3), 0);
    SET_TTS_Stop(); // nothing requested: nothing changes
    EXPECT_EQ(polls(3), 0);
    EXPECT_EQ(S.texts.size(), 14u);
}

std::string toEucKr(const std::string &utf8) {
    iconv_t cd = iconv_open("EUC-KR", "UTF-8");
    std::string out(utf8.size() * 2, '\0');
    char *in = const_cast<char *>(utf8.data()), *o = &out[0];
    size_t il = utf8.size(), ol = out.size();
    iconv(cd, &in, &il, &o, &ol);
    iconv_close(cd);
    out.resize(out.size() - ol);
    return out;
}

TEST_F(Speech, TextIsCutOnWholeCharacters) {
    std::string korean;
    for (int i = 0; i < 40; i++)
        korean += "가";
    struct Case {
        std::string text;
        size_t keptBytes;
    } cases[] = {
        {std::string(120, 'a'), 96},
        {korean, 96},                         // 32 characters of 3 bytes
        {"a" + korean, 94},                   // 1 + 31 x 3
        {toEucKr(korean), 80},                // KS C 5601 pairs: 40 of 2 bytes
        {"a" + toEucKr(korean + korean), 95}, // 1 + 47 pairs
        {std::string(96, 'b'), 96},
        {"short", 5},
        {"", 0},
    };
    for (const auto &c : cases) {
        SET_TTS_Play(0, 1, c.text.c_str());
        ASSERT_EQ(polls(1), 1);
        EXPECT_EQ(S.texts.back().size(), c.keptBytes) << c.text;
        EXPECT_EQ(S.texts.back(), c.text.substr(0, c.keptBytes));
    }
    SET_TTS_Play(0, 1, nullptr);
    EXPECT_EQ(polls(1), 1);
    EXPECT_EQ(S.texts.back(), "");
}

TEST_F(Speech, PlayCallsTheKitInOrderAndPlaysThePcm) {
    S.pcmBytes = 400000;
    // Speech plays while voiceBusy is 1; term_main ends it by clearing the word.
    // Waits for the playback itself, however long a loaded host takes to get
    // there: clearing the word early would let the whole PCM play out.
    std::thread mainSide([&] {
        EXPECT_TRUE(tt::waitFor(
            [&] {
                return tt::readFile(board.path("/tmp/sound-trace.log")).find("pcm ") !=
                       std::string::npos;
            },
            60s));
        sCommon *c = (sCommon *)sm_getSharedCommonAddress();
        if (c) {
            EXPECT_EQ(__atomic_load_n(&c->voiceBusy, __ATOMIC_RELAXED), 1);
            __atomic_store_n(&c->voiceBusy, 0, __ATOMIC_RELAXED);
        }
    });
    EXPECT_EQ(TTS_Play(0, "Hello"), 1);
    mainSide.join();
    std::vector<std::string> want = {"create 0 0", "speed 89",  "volume 200",
                                     "pitch 89",   "charset 1", "speak"};
    EXPECT_EQ(S.calls, want);
    ASSERT_EQ(S.deleted.size(), 1u);
    EXPECT_EQ(gPCMLength, 0u);
    EXPECT_TRUE(tt::waitFor(
        [&] {
            return tt::readFile(board.path("/tmp/sound-trace.log")).find("pcm 320000") !=
                   std::string::npos;
        },
        30s))
        << tt::readFile(board.path("/tmp/sound-trace.log"));

    S.calls.clear();
    S.pcmBytes = 1000;
    EXPECT_EQ(TTS_Play(0, toEucKr("안녕").c_str()), 1);
    EXPECT_EQ(S.calls[4], "charset 0");

    // Without a handle no other kit call is made.
    S.calls.clear();
    S.giveHandle = false;
    EXPECT_EQ(TTS_Play(0, "x"), 1);
    EXPECT_EQ(S.calls, std::vector<std::string>{"create 0 0"});
}

TEST_F(Speech, TTSPlayKeepsAndDeletesOnlyItsOwnHandle) {
    EXPECT_EQ(TTSPlay(0, "one"), 1);
    ASSERT_EQ(S.gpDuringSynthesis.size(), 1u);
    EXPECT_NE(S.gpDuringSynthesis[0], nullptr);
    EXPECT_EQ(S.deleted, std::vector<void *>{S.gpDuringSynthesis[0]});
    EXPECT_EQ(gpTTS.load(), nullptr);
    SET_TTS_Stop();
    EXPECT_EQ(TTSPlay(0, "two"), 1);
    ASSERT_EQ(S.deleted.size(), 2u);
    EXPECT_NE(S.deleted[1], nullptr) << "its own handle, never the cleared word";
}

TEST_F(Speech, StartAndErrorTexts) {
    struct Case {
        int init, load, error;
        int english;
        int result;
        std::vector<std::string> lines;
    } cases[] = {
        {0,
         0,
         0,
         0,
         1,
         {"Language = korean", "Loading TTS Engine.dfag..", "db_path  = /ktr1/voices/ko_kr/"}},
        {0, 0, 0, 1, 1, {"db_path  = /ktr1/voices/en_us/"}},
        {-1, 0, 0, 0, 0, {"TTS Engine Init fail!"}},
        {0, -5, -5, 1, 0, {"TTS Engine Loding fail.(error code = -5)", "Engine Load Fail!!!"}},
        {0, 3, -1, 0, 0, {"(error code = 3)", "File Open Error!!!"}},
        {0, 1, -2, 0, 0, {"Memory insufficiency!!!"}},
        {0, 1, -3, 0, 0, {"TTS Thread Generation Fail!!!"}},
        {0, 1, -6, 0, 0, {"Invalid Parameter!!!"}},
        {0, 1, -7, 0, 0, {"Invalid Speaker!!!"}},
        {0, 1, -42, 0, 0, {"Error Code = -42!!!"}},
    };
    for (const auto &c : cases) {
        S.initResult = c.init;
        S.loadResult = c.load;
        S.error = c.error;
        gSET_TTS = 1;
        testing::internal::CaptureStdout();
        int r = Init_TTS(c.english);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(r, c.result) << out;
        EXPECT_EQ(gSET_TTS, 0);
        for (const auto &l : c.lines)
            EXPECT_NE(out.find(l), std::string::npos) << l << " in\n" << out;
    }
    EXPECT_EQ(_SPK_ID, 0);
    EXPECT_NE(
        std::find(S.calls.begin(), S.calls.end(), "load 1 " + board.path("/ktr1/voices/en_us/")),
        S.calls.end());

    tts_useKit(tts_noEngineKit());
    testing::internal::CaptureStdout();
    EXPECT_EQ(Init_TTS(0), 0);
    EXPECT_EQ(TTS_Play(0, "x"), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("TTS Engine Init fail!"),
              std::string::npos);
}

// ---- espeak-ng ----
std::vector<uint8_t> g_heard;
PTTS_Callback g_glueCb;
int heard(void *h, PTTS_Chunk *c) {
    g_heard.insert(g_heard.end(), c->data, c->data + c->length);
    return g_glueCb(h, c);
}
void *listenCreate(void *u, PTTS_Callback cb, int lang, int spk) {
    g_glueCb = cb;
    return tts_defaultKit()->createThread(u, heard, lang, spk);
}

void saveWav(const std::string &path, const std::vector<uint8_t> &pcm) {
    auto le = [](uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; i++)
            s += (char)((v >> (8 * i)) & 0xFF);
        return s;
    };
    std::string w = "RIFF" + le(36 + pcm.size(), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) +
                    le(16000, 4) + le(32000, 4) + le(2, 2) + le(16, 2) + "data" +
                    le(pcm.size(), 4) + std::string(pcm.begin(), pcm.end());
    tt::writeFile(path, w);
}

TEST_F(Speech, EspeakSpeaksBothLanguages) {
    if (tts_defaultKit() == tts_noEngineKit())
        GTEST_SKIP() << "built without libespeak-ng";
    TtsKit listening = *tts_defaultKit();
    listening.createThread = listenCreate;
    tts_useKit(&listening);
    std::string dir = tt::binDir() + "/../tests/speech";
    mkdir(dir.c_str(), 0755);
    struct Case {
        int english;
        std::string text;
        const char *wav;
    } cases[] = {
        {0, "안녕하세요", "ko_annyeonghaseyo.wav"},
        {1, "Hello", "en_hello.wav"},
        {0, toEucKr("안녕하세요"), "ko_ksc5601.wav"},
    };
    // Debian's armhf libespeak-ng reads its voice list with a 32-bit readdir.
    // A 32-bit kernel hands it 32-bit directory offsets; qemu-user passes on the
    // 64-bit host's, readdir fails with EOVERFLOW and only voices found by their
    // file name ("ko", not "en-us" in lang/gmw/en-US) can be chosen.
    const char *emu = getenv("TERM_EMULATOR");
    for (const auto &c : cases) {
        if (c.english && emu) {
            printf("%s skipped under %s: the voice list needs a 32-bit kernel's directory offsets\n",
                   c.wav, emu);
            continue;
        }
        ASSERT_EQ(Init_TTS(c.english), 1);
        g_heard.clear();
        EXPECT_EQ(TTS_Play(0, c.text.c_str()), 1);
        // At least a third of a second of sound, and not silence.
        EXPECT_GT(g_heard.size(), 16000u * 2 / 3) << c.wav;
        size_t loud = 0;
        for (size_t i = 0; i + 1 < g_heard.size(); i += 2)
            loud += std::abs((int16_t)(g_heard[i] | g_heard[i + 1] << 8)) > 1000;
        EXPECT_GT(loud, 100u) << c.wav;
        saveWav(dir + "/" + c.wav, g_heard);
    }
    // A missing voice folder fails the load with the kit's texts.
    rmdir(board.path("/ktr1/voices/en_us").c_str());
    testing::internal::CaptureStdout();
    EXPECT_EQ(Init_TTS(1), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("TTS Engine Loding fail.(error code = -1)"), std::string::npos) << out;
    EXPECT_NE(out.find("File Open Error!!!"), std::string::npos) << out;
}

} // namespace
