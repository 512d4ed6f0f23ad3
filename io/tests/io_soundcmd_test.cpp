// Sound commands of term_io: the repeated sound of an audio pattern, its
// reset, and the speech flag that 2110 clears.
#include <sys/ipc.h>
#include <sys/shm.h>

#include "iotest.h"

using namespace iot;

namespace {

class IoSoundCmd : public IoTest {
  protected:
    std::string soundTrace() const { return tt::readFile(board.path("/tmp/sound-trace.log")); }

    int plays(int sound) const {
        std::string t = soundTrace(), w = "play " + std::to_string(sound) + "\n";
        int n = 0;
        for (size_t p = t.find(w); p != std::string::npos; p = t.find(w, p + 1))
            if (p == 0 || t[p - 1] == ' ')
                n++;
        return n;
    }

    void startAndSettle() {
        startIo();
        ASSERT_TRUE(tt::waitFor([&] { return plays(207) == 1; }, 5s));
        ASSERT_TRUE(tt::waitFor([&] {
            send(MQ_MEVENT_SYNC_REQUEST);
            MsgQPacket p;
            return waitEvent(MQ_MEVENT_AUDIO_BUSY, 2s, &p) && p.p1 == 0;
        }, 6s));
    }
};

// {.., control play, sound, repeat}: the sound plays `repeat` times, then
// the player is idle again.
TEST_F(IoSoundCmd, PatternRepeatsItsSound) {
    startAndSettle();
    send(MQ_MEVENT_AUDIO_PATTERN, 0, 0, {0, 0, 0, 1, 5, 3});
    ASSERT_TRUE(tt::waitFor([&] { return plays(5) >= 3; }, 6s)) << soundTrace();
    MsgQPacket p;
    ASSERT_TRUE(tt::waitFor([&] {
        send(MQ_MEVENT_SYNC_REQUEST);
        return waitEvent(MQ_MEVENT_AUDIO_BUSY, 2s, &p) && p.p1 == 0;
    }, 6s));
    std::this_thread::sleep_for(700ms);
    EXPECT_EQ(plays(5), 3) << soundTrace();
    stopIo();
}

// An audio reset with p1 1 ends a pattern without end.
TEST_F(IoSoundCmd, ResetEndsAnEndlessPattern) {
    startAndSettle();
    send(MQ_MEVENT_AUDIO_PATTERN, 0, 0, {0, 0, 0, 1, 6, 255});
    ASSERT_TRUE(tt::waitFor([&] { return plays(6) >= 2; }, 6s)) << soundTrace();
    send(MQ_MEVENT_AUDIO_RESET, 1);
    MsgQPacket p;
    ASSERT_TRUE(tt::waitFor([&] {
        send(MQ_MEVENT_SYNC_REQUEST);
        return waitEvent(MQ_MEVENT_AUDIO_BUSY, 2s, &p) && p.p1 == 0;
    }, 6s));
    int n = plays(6);
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(plays(6), n) << soundTrace();
    stopIo();
}

TEST_F(IoSoundCmd, TtsControlClearsTheSpeechFlag) {
    startIo();
    int id = -1;
    ASSERT_TRUE(tt::waitFor([&] { return (id = shmget(SHM_KEY, 0, 0)) >= 0; }, 5s));
    auto *common = (sCommon *)shmat(id, nullptr, 0);
    ASSERT_NE(common, (void *)-1);
    __atomic_store_n(&common->voiceBusy, 1, __ATOMIC_RELAXED);
    send(MQ_MEVENT_TTS_CONTROL, 1);
    sync();
    EXPECT_EQ(__atomic_load_n(&common->voiceBusy, __ATOMIC_RELAXED), 0);
    shmdt(common);
    stopIo();
}

} // namespace
