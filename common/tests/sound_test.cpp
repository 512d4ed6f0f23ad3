// Sound player on a simulated board: what the trace shows was played, when,
// and in how many device openings.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "inboard.h"
#include "term/board.h"
#include "term/sound.h"
#include "testsupport.h"

namespace {

struct Event {
    double t;
    std::string what;
};

std::vector<Event> traceEvents() {
    std::vector<Event> out;
    std::istringstream in(tt::readFile(board_pathS(SOUND_TRACE_FILE)));
    std::string line;
    while (std::getline(in, line)) {
        size_t sp = line.find(' ');
        if (sp == std::string::npos)
            continue;
        out.push_back({atof(line.substr(0, sp).c_str()), line.substr(sp + 1)});
    }
    return out;
}

std::vector<std::string> traceWhat() {
    std::vector<std::string> w;
    for (auto &e : traceEvents())
        w.push_back(e.what);
    return w;
}

bool traceHas(const std::string &what) {
    for (auto &e : traceEvents())
        if (e.what == what)
            return true;
    return false;
}

double nowMono() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// The sound thread of term_io, in small.
struct Player {
    std::atomic<bool> run{true};
    std::thread th;
    explicit Player(bool init = true) {
        if (init)
            alsaInitial();
        th = std::thread([this] {
            while (run)
                main_alsaListPlay();
        });
    }
    ~Player() {
        alsaReset();
        run = false;
        th.join();
    }
};

const auto kWait = std::chrono::seconds(5);

} // namespace

TEST(InBoardSound, OutOfRangeNumbersQueueNothing) {
    INBOARD_ONLY();
    alsaInitial();
    for (int n : {400, 0, -1, 1000}) {
        alsaPlay(n, 0);
        EXPECT_EQ(alsa_isBusy(), 0) << n;
    }
    // Busy from the moment a sound is queued, before any player step.
    alsaPlay(201, 0);
    EXPECT_EQ(alsa_isBusy(), 1);
    alsaReset();
    EXPECT_EQ(alsa_isBusy(), 0);
}

TEST(InBoardSound, QueuedSoundsPlayInOrderInOnePlayback) {
    INBOARD_ONLY();
    alsaInitial();
    alsaPlay(2, 0);
    alsaPlay(3, 0);
    alsaPlay(4, 0);
    Player p(false);
    ASSERT_TRUE(tt::waitFor([] { return traceHas("close"); }, kWait));
    std::vector<std::string> want = {"open", "play 2", "play 3", "play 4", "close"};
    EXPECT_EQ(traceWhat(), want);
    EXPECT_EQ(g_Current_sound_factory_test, 5u);
    // Paced in real time: three 200 ms sounds take about 600 ms.
    auto ev = traceEvents();
    EXPECT_GT(ev.back().t - ev.front().t, 0.5);
    EXPECT_TRUE(tt::waitFor([] { return alsa_isBusy() == 0; }, kWait));
}

TEST(InBoardSound, InstantSoundCutsTheRunningPrompt) {
    INBOARD_ONLY();
    Player p;
    alsaPlay(1, 0);   // 1.5 s
    alsaPlay(2, 0);   // dropped by the instant request
    ASSERT_TRUE(tt::waitFor([] { return traceHas("play 1"); }, kWait));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));   // let the prompt run a little
    double asked = nowMono();
    alsaPlay(3, 1);
    ASSERT_TRUE(tt::waitFor([] { return traceHas("close"); }, kWait));
    std::vector<std::string> want = {"open", "play 1", "play 3", "close"};
    EXPECT_EQ(traceWhat(), want);
    double at = 0;
    for (auto &e : traceEvents())
        if (e.what == "play 3")
            at = e.t;
    // Within a chunk or two (1,024 frames at 22,050 Hz is 46 ms).
    EXPECT_LT(at - asked, 0.15);
}

TEST(InBoardSound, MissingFileIsSkipped) {
    INBOARD_ONLY();
    Player p;
    alsaPlay(399, 0);   // no such file on the board
    alsaPlay(2, 0);
    ASSERT_TRUE(tt::waitFor([] { return traceHas("play 2"); }, kWait));
    EXPECT_FALSE(traceHas("play 399"));
}

TEST(InBoardSound, MissingQueuedFileDoesNotEndThePlayback) {
    INBOARD_ONLY();
    alsaInitial();
    alsaPlay(2, 0);
    alsaPlay(399, 0);   // no such file on the board
    alsaPlay(3, 0);
    Player p(false);
    ASSERT_TRUE(tt::waitFor([] { return traceHas("close"); }, kWait));
    std::vector<std::string> want = {"open", "play 2", "play 3", "close"};
    EXPECT_EQ(traceWhat(), want);
    EXPECT_EQ(g_Current_sound_factory_test, 4u);
}

TEST(InBoardSound, VolumeTable) {
    INBOARD_ONLY();
    struct Case { int percent, value; } cases[] = {{0, 0}, {1, 100}, {10, 100}, {11, 103}, {50, 112},
                                                   {80, 121}, {81, 124}, {90, 124}, {91, 127}, {100, 127}};
    for (auto c : cases)
        EXPECT_EQ(SetAlsaMasterVolume(c.percent), c.value) << c.percent;
    EXPECT_TRUE(traceHas("volume 121"));
}

TEST(InBoardSound, ControlPlayRepeatsItsSoundThenEnds) {
    INBOARD_ONLY();
    alsaInitial();
    count_audio_pt_repeat = 0;
    g_aData[4] = 2;    // the sound
    g_aData[5] = 3;    // three times
    g_aData[3] = 1;    // control play on
    EXPECT_EQ(alsa_isBusy(), 1);
    Player p(false);
    ASSERT_TRUE(tt::waitFor([] { return traceHas("close"); }, kWait));
    std::vector<std::string> want = {"open", "play 2", "play 2", "play 2", "close"};
    EXPECT_EQ(traceWhat(), want);
    EXPECT_EQ(g_aData[3], 0);
    EXPECT_TRUE(tt::waitFor([] { return alsa_isBusy() == 0; }, kWait));
}

// A loud 16-bit mono file of `ms` milliseconds, every sample `value`.
void writeTone(int sound, int ms, int16_t value) {
    uint32_t bytes = 22050u * (uint32_t)ms / 1000u * 2u;
    std::string f = "RIFF";
    auto le32 = [&](uint32_t v) { for (int i = 0; i < 4; i++) f += (char)(v >> (8 * i)); };
    auto le16 = [&](uint16_t v) { f += (char)v; f += (char)(v >> 8); };
    le32(36 + bytes);
    f += "WAVEfmt ";
    le32(16); le16(1); le16(1); le32(22050); le32(44100); le16(2); le16(16);
    f += "data";
    le32(bytes);
    for (uint32_t i = 0; i < bytes / 2; i++)
        le16((uint16_t)value);
    char name[32];
    snprintf(name, sizeof name, "/usr/wav/%03d.wav", sound);
    ASSERT_TRUE(tt::writeFile(board_pathS(name), f));
}

TEST(InBoardSound, MixedStreamsSaturate) {
    INBOARD_ONLY();
    writeTone(20, 600, 30000);
    writeTone(21, 300, 30000);
    Player p;
    alsaPlay(20, 0);
    ASSERT_TRUE(tt::waitFor([] { return traceHas("play 20"); }, kWait));
    alsaPlayMixing(21, 0);
    ASSERT_TRUE(tt::waitFor([] { return traceHas("close"); }, kWait));
    EXPECT_TRUE(traceHas("play 21"));
    std::string raw = tt::readFile(board_pathS("/tmp/speaker.raw"));
    ASSERT_GT(raw.size(), 1000u);
    int16_t lo = 0, hi = 0;
    for (size_t i = 0; i + 1 < raw.size(); i += 2) {
        int16_t v = (int16_t)((uint8_t)raw[i] | (uint8_t)raw[i + 1] << 8);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_EQ(hi, 32767);   // the sum of the two streams, held at the top
    EXPECT_EQ(lo, 0);       // never wrapped to a negative sample
}

TEST(Sound, OnASimulatedBoard) {
    {
        // The speaker as a file: what the player wrote can be read back.
        tt::Board b;
        tt::writeFile(b.path("/etc/asound.conf"),
                      "pcm.!default {\n type file\n slave { pcm { type null } }\n file \"" + b.path("/tmp/speaker.raw") +
                          "\"\n format \"raw\"\n}\n");
        inboard::run("InBoardSound.MixedStreamsSaturate");
    }
    for (const char *name : {"OutOfRangeNumbersQueueNothing", "QueuedSoundsPlayInOrderInOnePlayback",
                             "InstantSoundCutsTheRunningPrompt", "MissingFileIsSkipped", "MissingQueuedFileDoesNotEndThePlayback",
                             "VolumeTable",
                             "ControlPlayRepeatsItsSoundThenEnds"}) {
        tt::Board b;
        inboard::run(std::string("InBoardSound.") + name);
    }
}

TEST(Sound, BoardHoldsAPlayableFileForEverySoundNumberInUse) {
    tt::Board b;
    std::vector<int> numbers;
    for (int n = 1; n <= 15; n++)
        numbers.push_back(n);
    for (int n = 101; n <= 115; n++)
        numbers.push_back(n);
    for (int n = 201; n <= 208; n++)
        numbers.push_back(n);
    for (int n : numbers) {
        char name[32];
        snprintf(name, sizeof name, "/usr/wav/%03d.wav", n);
        std::string f = tt::readFile(b.path(name));
        ASSERT_GE(f.size(), 46u) << name;
        EXPECT_EQ(f.substr(0, 4), "RIFF") << name;
        EXPECT_EQ(f.substr(8, 8), "WAVEfmt ") << name;
        const uint8_t *h = (const uint8_t *)f.data();
        EXPECT_EQ(h[20] | h[21] << 8, 1) << name;   // integer PCM
        EXPECT_EQ(h[22] | h[23] << 8, 1) << name;   // mono
        EXPECT_EQ(h[34] | h[35] << 8, 16) << name;  // 16-bit
        EXPECT_EQ(f.substr(36, 4), "data") << name;
    }
}
