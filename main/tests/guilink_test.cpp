// The GUI link of term_main seen from a client: framing, reassembly across
// and within writes, resynchronisation, one client at a time, and senders
// that survive a client that has gone.
#include <gtest/gtest.h>
#include <poll.h>

#include "linkpeers.h"

using namespace std::chrono_literals;
using peers::Msg;

namespace {

// A hello (1901) makes term_main send NFC start (8) to term_io: each decoded
// hello shows as one 8 on the fake term_io.
std::vector<uint8_t> hello() { return peers::frame(MQ_GUI_INIT); }

// Waits until the io peer holds n NFC starts and everything sent has been
// handled: no further one follows.
void expectHellos(peers::Rig &r, size_t n) {
    ASSERT_TRUE(r.io->wait(MQ_MEVENT_NFC_START, nullptr, n, 5s)) << r.main.output();
    ASSERT_NO_FATAL_FAILURE(r.settle());
    EXPECT_EQ(r.io->count(MQ_MEVENT_NFC_START), n);
}

} // namespace

TEST(GuiLink, FramesAreReassembledWhateverTheWrites) {
    // The largest frame towards term_main: a 486-byte payload.
    const std::vector<uint8_t> big = peers::frame(1999, 0, 0, std::vector<uint8_t>(486, 7));
    struct Case {
        const char *what;
        std::vector<std::vector<uint8_t>> writes;
        size_t hellos;
    } cases[] = {
        {"one frame", {hello()}, 1},
        {"two frames in one write", {[] { auto a = hello(), b = hello(); a.insert(a.end(), b.begin(), b.end()); return a; }()}, 2},
        {"garbage before the start byte", {{0x00, 0x02, 0xFF, 0x13, 0x37}, hello()}, 1},
        {"a bad length is dropped, the next frame read",
         {peers::frame(1234, 0, 0, {1, 2, 3}, 0xFFFF), hello()}, 1},
        // The stray start byte and five more make a header whose length
        // (0x02C5) no frame has; the real frame starts inside it.
        {"a stray start byte just before a frame",
         {[] { std::vector<uint8_t> a = {0xC5, 0, 0, 0, 0, 0}; auto b = hello(); a.insert(a.end(), b.begin(), b.end()); return a; }()}, 1},
        // After 0xC5 only the marker 0x02 continues a header: anything else
        // starts the search again at that byte.
        {"a stray start byte right before a frame",
         {[] { std::vector<uint8_t> a = {0xC5}; auto b = hello(); a.insert(a.end(), b.begin(), b.end()); return a; }()}, 1},
        {"a frame with a wrong marker is never executed",
         {{0xC5, 0xFF, 0x6D, 0x07, 0, 0, 0, 0}, hello()}, 1},
        {"a start byte inside a bad frame begins the next",
         {[] { std::vector<uint8_t> a = {0xC5, 0x00, 0xC5}; auto b = hello(); a.insert(a.end(), b.begin() + 1, b.end()); return a; }()}, 1},
        {"payload split over writes", {std::vector<uint8_t>(big.begin(), big.begin() + 300),
                                       std::vector<uint8_t>(big.begin() + 300, big.end()), hello()}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        peers::Rig r;
        peers::writeSettings(r.board, nullptr);
        ASSERT_NO_FATAL_FAILURE(r.start());
        for (auto &w : c.writes) {
            ASSERT_TRUE(r.gui.sendRaw(w));
            std::this_thread::sleep_for(20ms);   // separate reads on the server
        }
        expectHellos(r, c.hellos);
    }
}

TEST(GuiLink, OneBytePerWriteIsDecodedOnce) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    ASSERT_NO_FATAL_FAILURE(r.start());
    // A frame with a payload, then two hellos, one byte per write.
    auto f = peers::frame(1999, 1, 2, {9, 8, 7, 6});
    for (int i = 0; i < 2; i++) {
        auto h = hello();
        f.insert(f.end(), h.begin(), h.end());
    }
    for (uint8_t b : f) {
        ASSERT_TRUE(r.gui.sendRaw({b}));
        std::this_thread::sleep_for(3ms);
    }
    expectHellos(r, 2);
}

TEST(GuiLink, SecondClientIsRefusedWhileTheFirstWorks) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    ASSERT_NO_FATAL_FAILURE(r.start());
    peers::GuiClient second;
    ASSERT_TRUE(second.connect());
    ASSERT_TRUE(tt::waitFor([&] { return second.closedByServer(); }, 5s));
    ASSERT_TRUE(r.gui.sendRaw(hello()));
    expectHellos(r, 1);
    EXPECT_FALSE(r.gui.closedByServer());
}

TEST(GuiLink, ClientVanishingMidFrameLeavesNothingBehind) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    ASSERT_NO_FATAL_FAILURE(r.start());
    auto h = hello();
    ASSERT_TRUE(r.gui.sendRaw(std::vector<uint8_t>(h.begin(), h.begin() + 5)));
    std::this_thread::sleep_for(50ms);
    r.gui.close();
    ASSERT_TRUE(r.main.waitOutput("gui_client_close", 5s));

    // A card while nobody listens is still decided.
    ASSERT_TRUE(r.card(peers::cardRecord({0x04, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5})));
    ASSERT_TRUE(r.io->waitIf([](const Msg &m) { return m.cmd == MQ_MEVENT_SOUND_PLAY && m.u32() == 3; }));

    // The next client starts afresh: the old partial header is gone, so the
    // three remaining header bytes it would have needed do not eat into this
    // frame.
    peers::GuiClient next;
    ASSERT_TRUE(next.connect());
    ASSERT_TRUE(tt::waitFor([&] { return r.main.output().find("gui_client_open okay") != r.main.output().rfind("gui_client_open okay"); }, 5s));
    ASSERT_TRUE(next.sendRaw(hello()));
    ASSERT_TRUE(r.io->wait(MQ_MEVENT_NFC_START, nullptr, 1, 5s));
    ASSERT_TRUE(r.io->send(MQ_MEVENT_PRESENCE, 1));
    ASSERT_TRUE(next.wait(MQ_MGUI_DETECT));
    EXPECT_EQ(r.io->count(MQ_MEVENT_NFC_START), 1u);
    EXPECT_TRUE(r.main.running());
}

TEST(GuiLink, GrantAfterTheClientHasGoneLosesOnlyTheFrame) {
    peers::Rig r;
    peers::writeSettings(r.board, nullptr);
    peers::writeUsers(r.board, {{"8001", "04A1B2C3D4E", 0x08, "Gone"}});
    ASSERT_NO_FATAL_FAILURE(r.start());
    r.gui.close();
    ASSERT_TRUE(r.main.waitOutput("gui_client_close", 5s));
    ASSERT_TRUE(r.card(peers::cardRecord({0x04, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5})));
    ASSERT_TRUE(r.io->wait(MQ_MEVENT_DOOR_OPEN)) << r.main.output();
    ASSERT_TRUE(r.io->waitIf([](const Msg &m) { return m.cmd == MQ_MEVENT_SOUND_PLAY && m.u32() == 2; }));
    EXPECT_TRUE(r.main.running());
    // The link still serves the next client.
    peers::GuiClient next;
    ASSERT_TRUE(next.connect());
    ASSERT_TRUE(tt::waitFor([&] { return r.main.output().find("gui_client_open okay") != r.main.output().rfind("gui_client_open okay"); }, 5s));
    ASSERT_TRUE(r.io->send(MQ_MEVENT_PRESENCE, 1));
    Msg m;
    ASSERT_TRUE(next.wait(MQ_MGUI_DETECT, &m));
    EXPECT_EQ(m.p1, 1);
}
