// Sound requests of term_main to term_io: the second prompt set of the
// language setting and the siren of choice, seen on the client queue.
#include "linkpeers.h"

using namespace std::chrono_literals;

TEST(SoundRequest, PromptSetAndSirenOfADeniedCard) {
    struct Case {
        uint8_t language, siren;
        std::vector<uint32_t> sounds;   // beep, siren (when chosen), deny prompt
    } cases[] = {
        {0, 0, {201, 3}},
        {1, 0, {201, 103}},        // prompts 1-101 move to the second set
        {1, 2, {201, 204, 103}},   // the siren is no prompt: never moved
        {1, 3, {201, 205, 103}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("language " + std::to_string(c.language) + " siren " + std::to_string(c.siren));
        peers::Rig r;
        peers::writeSettings(r.board, [&](TmSetEnv &e) {
            e.voice_language = c.language;
            e.siren = c.siren;
        });
        ASSERT_NO_FATAL_FAILURE(r.start());
        ASSERT_TRUE(r.card(peers::cardRecord({0x11, 0x22, 0x33, 0x44, 0x55, 0x66})));
        ASSERT_TRUE(r.gui.wait(MQ_MGUI_CARD_UNKNOWN)) << r.main.output();
        ASSERT_NO_FATAL_FAILURE(r.settle());
        EXPECT_EQ(r.io->sounds(), c.sounds);
        for (const peers::Msg &m : r.io->of(MQ_MEVENT_SOUND_PLAY)) {
            EXPECT_EQ(m.p1, 0);
            EXPECT_EQ(m.data.size(), 4u);
        }
    }
}
