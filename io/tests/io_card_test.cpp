// Card reading of term_io: the 1201 record on the server queue for cards held
// to the simulated reader, repeats, reader errors and a board without reader.
#include <sys/stat.h>

#include "iotest.h"

using namespace iot;

namespace {

uint32_t u32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }

std::vector<uint8_t> hex(const std::string &h) {
    std::vector<uint8_t> v;
    for (size_t i = 0; i + 1 < h.size(); i += 2)
        v.push_back((uint8_t)std::stoi(h.substr(i, 2), nullptr, 16));
    return v;
}

bool waitCard(MsgQPacket &p, int &got, ms timeout) {
    return tt::queueRecv(MSGQ_KEY_SERVER, MSGQ_ID_AUTH, p, timeout, &got);
}

struct CardCase {
    const char *name;
    std::string uid, atqa, sak, ats;
    size_t atsExpected;
};

void PrintTo(const CardCase &c, std::ostream *os) { *os << c.name; }

class CardRecord : public IoTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(CardRecord, FieldsAtTheirOffsets) {
    const CardCase &c = GetParam();
    startIo();
    send(MQ_MEVENT_NFC_START);
    std::vector<std::string> verb = {"card", c.uid};
    if (!c.atqa.empty())
        verb.insert(verb.end(), {c.atqa, c.sak});
    if (!c.ats.empty())
        verb.push_back(c.ats);
    ASSERT_TRUE(io.waitOutput("NFC reader: simulated reader opened", 5s));
    double t0 = nowMono();
    ASSERT_EQ(act(verb), 0);
    MsgQPacket p;
    int got = 0;
    ASSERT_TRUE(waitCard(p, got, 5s)) << io.output();
    printf("card to 1201: %.0f ms\n", (nowMono() - t0) * 1000);
    EXPECT_EQ(p.mtype, MSGQ_ID_AUTH);
    EXPECT_EQ(p.cmd, MQ_AUTH_CARD);
    EXPECT_EQ(p.p1, 0);
    EXPECT_EQ(p.p2, 0);
    ASSERT_EQ(p.len, IO_CARD_LEN);
    EXPECT_EQ(got, MSGQ_HEADER + IO_CARD_LEN);  // the transport's size for this length
    const uint8_t *d = p.data;
    auto uid = hex(c.uid);
    auto atqa = c.atqa.empty() ? std::vector<uint8_t>{0x00, 0x04} : hex(c.atqa);
    uint8_t sak = c.sak.empty() ? 0x08 : hex(c.sak)[0];
    EXPECT_EQ(d[IO_CARD_ATQA], atqa[0]);
    EXPECT_EQ(d[IO_CARD_ATQA + 1], atqa[1]);
    EXPECT_EQ(d[IO_CARD_SAK], sak);
    EXPECT_EQ(u32(d + IO_CARD_UID_LEN), uid.size());
    for (size_t i = 0; i < IO_CARD_UID_MAX; i++)
        EXPECT_EQ(d[IO_CARD_UID + i], i < uid.size() ? uid[i] : 0) << "UID byte " << i;
    EXPECT_EQ(u32(d + IO_CARD_ATS_LEN), c.atsExpected);
    auto ats = hex(c.ats);
    for (size_t i = 0; i < IO_CARD_ATS_MAX; i++)
        EXPECT_EQ(d[IO_CARD_ATS + i], i < c.atsExpected ? ats[i] : 0) << "ATS byte " << i;
    EXPECT_EQ(u32(d + IO_CARD_MODULATION), 1u);
    EXPECT_EQ(u32(d + IO_CARD_BAUD), 1u);
    EXPECT_EQ(d[IO_CARD_PAD], 0);
    for (size_t i = IO_CARD_LEN; i < MSGQ_DATA_MAX; i++)
        ASSERT_EQ(d[i], 0) << "byte " << i << " past the record";
    act({"card-off"});
    stopIo();
}

std::string longAts() {
    std::string s;
    for (int i = 0; i < 300; i++) {
        char b[3];
        snprintf(b, sizeof b, "%02X", (i * 7 + 1) & 0xFF);
        s += b;
    }
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CardRecord,
    ::testing::Values(CardCase{"Uid4", "A1B2C3D4", "", "", "", 0},
                      CardCase{"Uid7", "04112233445566", "0044", "00", "", 0},
                      CardCase{"Uid10", "0102030405060708090A", "0042", "20", "0578807002", 5},
                      // A reader that claims more ATS than the record holds.
                      CardCase{"LongAts", "DEADBEEF", "0004", "28", longAts(), IO_CARD_ATS_MAX}),
    [](const ::testing::TestParamInfo<CardCase> &i) { return std::string(i.param.name); });

class CardReader : public IoTest {};

TEST_F(CardReader, HeldCardRepeatsAboutEverySecond) {
    startIo();
    send(MQ_MEVENT_NFC_START);
    ASSERT_EQ(act({"card", "11223344"}), 0);
    MsgQPacket p;
    int got;
    ASSERT_TRUE(waitCard(p, got, 5s));
    double first = nowMono();
    ASSERT_TRUE(waitCard(p, got, 5s));
    double gap = nowMono() - first;
    EXPECT_GE(gap, 1.0);   // the sleep after a report
    EXPECT_LE(gap, 1.8);   // plus the 310 ms period and one poll
    ASSERT_EQ(act({"card-off"}), 0);
    // Drain a report that was already on its way, then nothing more.
    waitCard(p, got, 1500ms);
    EXPECT_FALSE(waitCard(p, got, 2s));
    stopIo();
}

TEST_F(CardReader, PollErrorResetsAndReopensTheReader) {
    startIo();
    send(MQ_MEVENT_NFC_START);
    ASSERT_TRUE(io.waitOutput("NFC reader: simulated reader opened", 5s));
    double t0 = nowMono();
    ASSERT_EQ(act({"nfc-error"}), 0);
    ASSERT_TRUE(tt::waitFor([&] {
        std::string o = io.output();
        size_t a = o.find("NFC reader: simulated reader opened");
        return o.find("nfc_initiator_poll_target") != std::string::npos &&
               a != std::string::npos &&
               o.find("NFC reader: simulated reader opened", a + 1) != std::string::npos;
    }, 5s)) << io.output();
    // The reset line was pulsed low and high again.
    EXPECT_FALSE(edges("gpio 194 0", t0).empty());
    EXPECT_FALSE(edges("gpio 194 1", t0).empty());
    ASSERT_EQ(act({"card", "55667788"}), 0);
    MsgQPacket p;
    int got;
    ASSERT_TRUE(waitCard(p, got, 5s));
    EXPECT_EQ(p.data[IO_CARD_UID], 0x55);
    stopIo();
}

TEST_F(CardReader, NoReaderKeepsTheDaemonUp) {
    // Without the simulated reader libnfc runs and finds no device.
    ASSERT_EQ(system(("rm -rf '" + board.path("/dev/nfc-sim") + "'").c_str()), 0);
    startIo();
    send(MQ_MEVENT_NFC_START);
    ASSERT_TRUE(io.waitOutput("Unable to open NFC device.", 10s)) << io.output();
    sync();
    MsgQPacket p;
    int got;
    EXPECT_FALSE(waitCard(p, got, 1s));
    send(MQ_MEVENT_NFC_START);  // a second start starts nothing
    sync();
    stopIo();
}

} // namespace
