// The settings file /mnt/data/db_setenv.dat (.bak) as the board keeps it:
// written, rotated, restored, defaulted and migrated. Files are checked byte
// by byte at their offsets.
#include <gtest/gtest.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "fulldisk.h"
#include "testsupport.h"

using namespace std::chrono_literals;

namespace {

const size_t kHeader = 32, kRecord = 352, kFile = 384;

uint32_t crc32Ref(const uint8_t *p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; i++) {
        c ^= p[i];
        for (int k = 0; k < 8; k++)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

uint32_t le32(const std::string &s, size_t off) {
    const uint8_t *b = reinterpret_cast<const uint8_t *>(s.data()) + off;
    return b[0] | (b[1] << 8) | (b[2] << 16) | ((uint32_t)b[3] << 24);
}
uint16_t le16(const std::string &s, size_t off) {
    const uint8_t *b = reinterpret_cast<const uint8_t *>(s.data()) + off;
    return (uint16_t)(b[0] | (b[1] << 8));
}
uint8_t at(const std::string &s, size_t off) { return (uint8_t)s[off]; }

// A settings file built by hand: record bytes with a header around them.
std::string makeFile(const std::string &record, bool goodCrc = true, const char *magic = "KTR1") {
    std::string f(kHeader, '\0');
    memcpy(&f[0], magic, 4);
    uint32_t crc = crc32Ref(reinterpret_cast<const uint8_t *>(record.data()), record.size());
    if (!goodCrc)
        crc ^= 0x1;
    for (int i = 0; i < 4; i++)
        f[12 + i] = (char)(crc >> (8 * i));
    return f + record;
}

// A current-version record with a marker byte.
std::string record(uint8_t marker) {
    std::string r(kRecord, '\0');
    memcpy(&r[0], "v1.010427a", 10);
    memcpy(&r[30], "V4.1.15", 7);
    r[87] = (char)marker;             // volume
    const uint8_t meal[4] = {7, 0, 9, 0};
    memcpy(&r[256], meal, 4);
    return r;
}

bool validFile(const std::string &f) {
    return f.size() == kFile && f.compare(0, 4, "KTR1") == 0 &&
           le32(f, 12) == crc32Ref(reinterpret_cast<const uint8_t *>(f.data()) + kHeader, kRecord);
}

struct Store : ::testing::Test {
    tt::Board board;
    std::string dat = board.path("/mnt/data/db_setenv.dat");
    std::string bak = board.path("/mnt/data/db_setenv.bak");

    // Runs the probe with the steps; returns what it printed.
    std::string probe(const std::vector<std::string> &steps) {
        tt::Process p;
        EXPECT_TRUE(p.start(STORE_PROBE, steps));
        EXPECT_EQ(p.wait(30s), 0) << p.output();
        return p.output();
    }
    // The value printed for a step ("load=0" -> "0").
    static std::string value(const std::string &out, const std::string &step) {
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);)
            if (l.compare(0, step.size() + 1, step + "=") == 0)
                return l.substr(step.size() + 1);
        return "<none>";
    }
    static std::string dumpBytes(const std::string &out) {
        std::string hex = value(out, "dump"), bytes;
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes.push_back((char)std::stoi(hex.substr(i, 2), nullptr, 16));
        return bytes;
    }
};

TEST_F(Store, FreshBoardGetsTheDefaultsWrittenWithTheirBackup) {
    // term_main on a fresh board writes the defaults it takes, file and backup.
    tt::catchUsr1();
    int before = tt::usr1Count();
    tt::Process main;
    ASSERT_TRUE(main.start("term_main", {""}));
    ASSERT_TRUE(tt::waitFor([&] { return tt::usr1Count() > before; }, 20s)) << main.output();
    main.signal(SIGINT);
    EXPECT_EQ(main.wait(15s), 0) << main.output();
    std::string f = tt::readFile(dat);
    ASSERT_TRUE(validFile(f));
    EXPECT_EQ(tt::readFile(bak).substr(kHeader), f.substr(kHeader));

    std::string out = probe({"load", "dump"});
    EXPECT_EQ(value(out, "load"), "0");
    EXPECT_EQ(at(dumpBytes(out), 248), 0);
}

TEST_F(Store, SaveWritesHeaderAndRecordToTheFileAndItsBackup) {
    std::string out = probe({"reset", "save", "0"});
    ASSERT_EQ(value(out, "save"), "0");
    std::string first = tt::readFile(dat);
    ASSERT_EQ(first.size(), kFile);
    EXPECT_EQ(first.substr(0, 4), "KTR1");
    EXPECT_EQ(first.substr(16, 16), std::string(16, '\0'));
    EXPECT_EQ(le32(first, 12), crc32Ref(reinterpret_cast<const uint8_t *>(first.data()) + 32, kRecord));
    // Save time: a plausible TimeB8 (year, month 1-12, day 1-31, weekday 0-6).
    EXPECT_GE(le16(first, 4), 2020);
    EXPECT_GE(at(first, 6), 1);
    EXPECT_LE(at(first, 6), 12);
    EXPECT_LE(at(first, 11), 6);
    EXPECT_EQ(at(first, 32 + 248), 0);

    // A save that marks the device configured: file and backup both hold the
    // new record, and the flag is covered by the new CRC.
    EXPECT_EQ(tt::readFile(bak), first);
    out = probe({"load", "save", "1"});
    ASSERT_EQ(value(out, "load"), "0");
    ASSERT_EQ(value(out, "save"), "0");
    std::string second = tt::readFile(dat);
    EXPECT_EQ(tt::readFile(bak), second);
    EXPECT_FALSE(tt::fileExists(dat + ".tmp"));
    EXPECT_FALSE(tt::fileExists(bak + ".tmp"));
    ASSERT_TRUE(validFile(second));
    EXPECT_EQ(at(second, 32 + 248), 1);
    EXPECT_EQ(second.substr(32, 248), first.substr(32, 248));
}

TEST_F(Store, FactoryDefaultsAtTheirOffsets) {
    probe({"reset", "save", "0"});
    std::string f = tt::readFile(dat);
    ASSERT_TRUE(validFile(f));
    std::string r = f.substr(kHeader);

    struct Expect {
        size_t off;
        std::vector<uint8_t> bytes;
    };
    const Expect table[] = {
        {0, {'v', '1', '.', '0', '1', '0', '4', '2', '7', 'a', 0}},
        {30, {'V', '4', '.', '1', '.', '1', '5', 0}},
        {54, {9, 1, 16, 16, 32}},
        {62, {2, 0, 0, 0, 0}},
        {72, {2, 0, 1, 0, 2, 2, 0, 2, 2}},
        {87, {80, 1, 0}},
        {95, {1, 0}},
        {100, {8, 0, 0, 0, 0, 1, 0, 1, 1, 0, 2, 1, 1, 0, 1, 1, 4, 1, 1, 1, 1, 1, 1, 0}},
        {127, {0, 0, 0, 0, 0, 3, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {143, {6, 0, 10, 0, 17, 0, 6, 0, 6, 0, 10, 0, 17, 0, 6, 0}},
        {159, {0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0}},
        {176, {0, 0, 60, 0, 192, 168, 0, 32, 192, 168, 0, 1, 255, 255, 255, 0}},
        {192, {0x63, 0x1b, 80, 0}},
        {200, {0, 0, 0, 0, 0}},
        {216, {'N', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x2b, 0x23, 1, 1}},
        {232, {'C', 'O', 'M', 'P', 'A', 'N', 'Y', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {256, {7, 0, 9, 0, 11, 30, 13, 30, 17, 0, 19, 0, 21, 0, 22, 0, 0}},
        {296, std::vector<uint8_t>(11, 0)},
    };
    for (const auto &e : table)
        for (size_t i = 0; i < e.bytes.size(); i++)
            EXPECT_EQ(at(r, e.off + i), e.bytes[i]) << "record offset " << e.off + i;

    // Device id from the last two MAC bytes of eth0.
    unsigned m[6] = {};
    std::string mac = tt::readFile(board.path("/sys/class/net/eth0/address"));
    ASSERT_EQ(sscanf(mac.c_str(), "%x:%x:%x:%x:%x:%x", &m[0], &m[1], &m[2], &m[3], &m[4], &m[5]), 6);
    EXPECT_EQ(le16(r, 196), m[4] * 256 + m[5]);
    // A management-server address is configured; the password is ten digits.
    EXPECT_NE(le32(r, 212), 0u);
    for (int i = 0; i < 10; i++)
        EXPECT_TRUE(r[285 + i] >= '0' && r[285 + i] <= '9') << i;
    EXPECT_EQ(at(r, 295), 0);
    // Every byte the table leaves out is 0.
    const std::pair<size_t, size_t> unused[] = {{59, 62},   {67, 72},   {81, 87},   {90, 95},   {97, 100},
                                               {124, 127}, {170, 176}, {179, 180}, {198, 200}, {205, 212},
                                               {250, 256}, {273, 285}, {307, 352}};
    for (auto u : unused)
        for (size_t i = u.first; i < u.second; i++)
            EXPECT_EQ(at(r, i), 0) << "record offset " << i;
}

TEST_F(Store, LauncherDefaultsDifferOnlyInTheTwoTimeouts) {
    probe({"reset", "save", "0"});
    std::string mainFile = tt::readFile(dat);
    unlink(dat.c_str());
    unlink(bak.c_str());
    std::string out = probe({"fresh"});
    ASSERT_EQ(value(out, "fresh"), "0");
    std::string launcherFile = tt::readFile(dat);
    ASSERT_TRUE(validFile(launcherFile));
    EXPECT_FALSE(tt::fileExists(bak));
    for (size_t i = kHeader; i < kFile; i++) {
        size_t off = i - kHeader;
        if (off == 79 || off == 80)
            EXPECT_EQ(at(launcherFile, i), 3) << off;
        else
            EXPECT_EQ(at(launcherFile, i), at(mainFile, i)) << off;
    }
}

TEST_F(Store, LoadUsesOnlyAValidFileAndFallsBackToTheBackup) {
    const std::string good = makeFile(record(11)), backup = makeFile(record(22));
    const std::string badCrc = makeFile(record(33), false);
    struct Case {
        const char *name;
        const char *dat;  // null: no file
        const char *bak;
        std::string datBytes, bakBytes;
        const char *result;
        int volume;       // record byte 87 after the load, -1: not checked
        bool datIsBak;    // .dat now holds the backup bytes
        bool datBad, bakBad;  // the failing file was kept as .bad
    };
    const Case cases[] = {
        {"valid file", "", nullptr, good, "", "0", 11, false, false, false},
        {"bad CRC, good backup", "", "", badCrc, backup, "0", 22, true, true, false},
        {"short file, good backup", "", "", good.substr(0, 383), backup, "0", 22, true, true, false},
        {"long file, good backup", "", "", good + "x", backup, "0", 22, true, true, false},
        {"wrong magic, good backup", "", "", makeFile(record(44), true, "XXXX"), backup, "0", 22, true, true, false},
        {"no file, good backup", nullptr, "", "", backup, "0", 22, true, false, false},
        {"bad CRC, no backup", "", nullptr, badCrc, "", "-1", 0, false, true, false},
        {"good file, bad backup", "", "", good, badCrc, "0", 11, false, false, true},
        {"both bad", "", "", badCrc, badCrc.substr(0, 100), "-1", 0, false, true, true},
        {"neither", nullptr, nullptr, "", "", "-1", 0, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string &f : {dat, bak, dat + ".bad", bak + ".bad"})
            unlink(f.c_str());
        if (c.dat) {
            ASSERT_TRUE(tt::writeFile(dat, c.datBytes));
        }
        if (c.bak) {
            ASSERT_TRUE(tt::writeFile(bak, c.bakBytes));
        }
        std::string out = probe({"load", "dump"});
        EXPECT_EQ(value(out, "load"), c.result);
        std::string mem = dumpBytes(out);
        ASSERT_EQ(mem.size(), kRecord);
        EXPECT_EQ(at(mem, 87), c.volume);
        if (c.datIsBak) {
            EXPECT_EQ(tt::readFile(dat), c.bakBytes);
        }
        // A file that failed its check is moved aside whole, never deleted.
        EXPECT_EQ(tt::fileExists(dat + ".bad"), c.datBad);
        if (c.datBad) {
            EXPECT_EQ(tt::readFile(dat + ".bad"), c.datBytes);
        }
        EXPECT_EQ(tt::fileExists(bak + ".bad"), c.bakBad);
        if (c.bakBad) {
            EXPECT_EQ(tt::readFile(bak + ".bad"), c.bakBytes);
        }
        // A start leaves both copies whole: the one that failed is made
        // again from the other.
        if (std::string(c.result) == "0") {
            EXPECT_EQ(tt::readFile(bak), tt::readFile(dat));
            EXPECT_TRUE(validFile(tt::readFile(dat)));
        }
        if (std::string(c.result) == "-1") {
            // Never used as it stands: the record stays empty until the
            // reset, which writes the defaults, file and backup.
            EXPECT_EQ(mem, std::string(kRecord, '\0'));
            out = probe({"reset", "dump"});
            EXPECT_EQ(at(dumpBytes(out), 87), 80);
            std::string f = tt::readFile(dat);
            ASSERT_TRUE(validFile(f));
            EXPECT_EQ(at(f, kHeader + 87), 80);
            EXPECT_EQ(tt::readFile(bak).substr(kHeader), f.substr(kHeader));
        }
    }
}

TEST_F(Store, TermMainRestoresFromTheBackupOrKeepsBothAsideAndWritesDefaults) {
    struct Case {
        const char *name;
        std::string datBytes, bakBytes;
        bool restored;
    };
    const Case cases[] = {
        {"bad CRC, good backup", makeFile(record(33), false), makeFile(record(22)), true},
        {"both bad", makeFile(record(33), false), makeFile(record(22), false), false},
    };
    tt::catchUsr1();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(tt::writeFile(dat, c.datBytes));
        ASSERT_TRUE(tt::writeFile(bak, c.bakBytes));
        int before = tt::usr1Count();
        tt::Process main;
        ASSERT_TRUE(main.start("term_main", {""}));
        ASSERT_TRUE(tt::waitFor([&] { return tt::usr1Count() > before; }, 20s)) << main.output();
        EXPECT_EQ(tt::readFile(dat + ".bad"), c.datBytes);
        if (c.restored) {
            EXPECT_EQ(tt::readFile(dat), c.bakBytes);
            EXPECT_EQ(tt::readFile(bak), c.bakBytes);
        } else {
            EXPECT_EQ(tt::readFile(bak + ".bad"), c.bakBytes);
            std::string f = tt::readFile(dat);
            EXPECT_TRUE(validFile(f));
            EXPECT_EQ(at(f, kHeader + 87), 80);
            EXPECT_EQ(tt::readFile(bak).substr(kHeader), f.substr(kHeader));
        }
        main.signal(SIGINT);
        EXPECT_EQ(main.wait(15s), 0) << main.output();
    }
}

// A save cut between its two writes leaves two good copies that differ: the
// later save time holds (the file wins a tie: the save writes it first), and
// the other copy is rewritten from it.
TEST_F(Store, TwoGoodCopiesThatDifferTakeTheNewerSave) {
    // The header's save time: year, month, day, hour, minute, second.
    auto stamped = [](uint8_t marker, int year, int month, int day, int hour, int minute, int second) {
        std::string f = makeFile(record(marker));
        f[4] = (char)(year & 0xFF);
        f[5] = (char)(year >> 8);
        const int rest[] = {month, day, hour, minute, second};
        for (int i = 0; i < 5; i++)
            f[6 + i] = (char)rest[i];
        return f;
    };
    struct Case {
        const char *name;
        std::string datBytes, bakBytes;
        int volume;
    };
    const Case cases[] = {
        {"file a second newer", stamped(33, 2027, 1, 4, 10, 0, 1), stamped(22, 2027, 1, 4, 10, 0, 0), 33},
        {"backup a year newer", stamped(33, 2026, 12, 31, 23, 59, 59), stamped(22, 2027, 1, 1, 0, 0, 0), 22},
        {"backup a minute newer", stamped(33, 2027, 1, 4, 10, 0, 59), stamped(22, 2027, 1, 4, 10, 1, 0), 22},
        {"the same second", stamped(33, 2027, 1, 4, 10, 0, 0), stamped(22, 2027, 1, 4, 10, 0, 0), 33},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(tt::writeFile(dat, c.datBytes));
        ASSERT_TRUE(tt::writeFile(bak, c.bakBytes));
        std::string out = probe({"load", "dump"});
        EXPECT_EQ(value(out, "load"), "0");
        EXPECT_EQ(at(dumpBytes(out), 87), c.volume);
        const std::string &newer = c.volume == 33 ? c.datBytes : c.bakBytes;
        EXPECT_EQ(tt::readFile(dat), newer);
        EXPECT_EQ(tt::readFile(bak), newer);
    }
}

// One flipped byte in the settings file: the backup holds the terminal's
// settings whether or not a backup existed before the last save.
TEST_F(Store, AFlippedByteFallsBackToTheBackup) {
    struct Case {
        const char *name;
        int before;                      // record marker of a file present before, 0: none
        std::vector<std::string> steps;  // what writes the settings
        int volume;                      // what the load must give
    };
    const Case cases[] = {
        {"reset on an empty board", 0, {"reset"}, 80},
        {"first save on an empty board", 0, {"save", "1"}, 0},
        {"save that rotated the previous file", 22, {"load", "save", "1"}, 22},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string &f : {dat, bak, dat + ".bad", bak + ".bad"})
            unlink(f.c_str());
        if (c.before) {
            ASSERT_TRUE(tt::writeFile(dat, makeFile(record((uint8_t)c.before))));
        }
        probe(c.steps);
        ASSERT_TRUE(tt::fileExists(bak));
        std::string f = tt::readFile(dat);
        ASSERT_TRUE(validFile(f));
        f[kHeader + 87] = (char)(f[kHeader + 87] ^ 0x01);
        ASSERT_TRUE(tt::writeFile(dat, f));
        std::string out = probe({"load", "dump"});
        EXPECT_EQ(value(out, "load"), "0");
        EXPECT_EQ(at(dumpBytes(out), 87), c.volume);
        EXPECT_EQ(tt::readFile(dat + ".bad"), f);
    }
}

TEST_F(Store, OlderVersionIsMigratedAndSavedAtOnce) {
    struct Case {
        const char *name;
        uint8_t timeSource;  // byte 112 before
        uint8_t expected;    // byte 112 after
    };
    const Case cases[] = {{"time source 0 becomes 2", 0, 2}, {"time source 1 stays", 1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        unlink(bak.c_str());
        std::string r(kRecord, '\0');
        memcpy(&r[0], "v1.0", 4);
        memset(&r[10], 'z', 20);          // old text longer than the new one
        memcpy(&r[30], "V3.0.99-old-version-txt", 23);
        const uint8_t oldVer[5] = {1, 2, 3, 4, 5};
        memcpy(&r[54], oldVer, 5);
        r[87] = 55;                       // untouched by the migration
        r[104] = 7;
        r[105] = 0;
        r[112] = (char)c.timeSource;
        const uint8_t meal[4] = {6, 30, 8, 0};
        memcpy(&r[256], meal, 4);
        const std::string old = makeFile(r);
        ASSERT_TRUE(tt::writeFile(dat, old));

        std::string out = probe({"load"});
        EXPECT_EQ(value(out, "load"), "0");
        std::string f = tt::readFile(dat);
        ASSERT_TRUE(validFile(f));
        EXPECT_EQ(tt::readFile(bak), f);
        std::string n = f.substr(kHeader);
        std::string v1(30, '\0'), v2(24, '\0');
        memcpy(&v1[0], "v1.010427a", 10);
        memcpy(&v2[0], "V4.1.15", 7);
        EXPECT_EQ(n.substr(0, 30), v1);
        EXPECT_EQ(n.substr(30, 24), v2);
        const uint8_t ver[5] = {9, 1, 16, 16, 32};
        for (int i = 0; i < 5; i++)
            EXPECT_EQ(at(n, 54 + i), ver[i]);
        EXPECT_EQ(at(n, 104), 0);
        EXPECT_EQ(at(n, 105), 1);
        EXPECT_EQ(at(n, 112), c.expected);
        EXPECT_EQ(at(n, 87), 55);
        EXPECT_EQ(n.substr(256, 4), std::string(reinterpret_cast<const char *>(meal), 4));
        EXPECT_EQ(at(n, 248), 0);  // the migration save does not mark the device configured
    }
}

TEST_F(Store, CurrentVersionWithoutMealWindowsGetsThemInMemoryOnly) {
    std::string r = record(11);
    memset(&r[256], 0, 16);
    const std::string file = makeFile(r);
    ASSERT_TRUE(tt::writeFile(dat, file));
    std::string out = probe({"load", "dump"});
    EXPECT_EQ(value(out, "load"), "0");
    std::string mem = dumpBytes(out);
    const uint8_t meals[16] = {7, 0, 9, 0, 11, 30, 13, 30, 17, 0, 19, 0, 21, 0, 22, 0};
    EXPECT_EQ(mem.substr(256, 16), std::string(reinterpret_cast<const char *>(meals), 16));
    EXPECT_EQ(at(mem, 163), 3);
    // Not saved: the file is unchanged, and the missing backup is made from
    // it as it stands.
    EXPECT_EQ(tt::readFile(dat), file);
    EXPECT_EQ(tt::readFile(bak), file);
}

TEST_F(Store, ThePasswordIsKeptInItsPlaceButNeverPrinted) {
    // An older file, so that term_main also migrates and saves it.
    std::string r = record(11);
    memcpy(&r[0], "v1.0\0\0\0\0\0\0", 10);
    memcpy(&r[285], "8642097531", 11);
    ASSERT_TRUE(tt::writeFile(dat, makeFile(r)));
    tt::catchUsr1();
    int before = tt::usr1Count();
    tt::Process main;
    ASSERT_TRUE(main.start("term_main", {"d"}));
    ASSERT_TRUE(tt::waitFor([&] { return tt::usr1Count() > before; }, 20s)) << main.output();
    ASSERT_TRUE(tt::waitFor([&] { return tt::fileExists(bak); }, 5s));
    main.signal(SIGINT);
    EXPECT_EQ(main.wait(15s), 0) << main.output();

    std::string f = tt::readFile(dat);
    ASSERT_TRUE(validFile(f));
    EXPECT_EQ(f.substr(kHeader + 285, 11), std::string("8642097531", 11));
    EXPECT_EQ(main.output().find("8642097531"), std::string::npos);
    std::string out = probe({"load", "dump", "save", "1"});
    EXPECT_EQ(out.find("8642097531"), std::string::npos);
    EXPECT_EQ(out.find(tt::readFile(dat).substr(kHeader + 285, 10)), std::string::npos);
}

TEST_F(Store, ResetPutsThePhotoModeIntoTheFaceBlock) {
    std::string out = probe({"reset"});
    // The block (key 7190) was created by the reset when it did not exist.
    int id = shmget(7190, 0, 0);
    ASSERT_GE(id, 0) << out;
    void *p = shmat(id, nullptr, SHM_RDONLY);
    ASSERT_NE(p, (void *)-1);
    const uint8_t *face = static_cast<const uint8_t *>(p) + 1048576;
    EXPECT_EQ(face[18], 2);
    shmdt(p);
}

} // namespace

namespace {

// One flipped byte in either copy after a save brings back what that save
// stored, whether it was the first save after the defaults or a later one;
// a save on a full disk answers -1 and leaves both copies of the last good
// save whole; a start that finds one copy bad makes it again from the other.
struct FlippedByte : Store {
    fulldisk::DataPartition data;

    void flip(const std::string &file) {
        std::string f = tt::readFile(file);
        ASSERT_TRUE(validFile(f));
        f[kHeader + 87] = (char)(f[kHeader + 87] ^ 0x01);
        ASSERT_TRUE(tt::writeFile(file, f));
    }
    // Saves volume, alarm and siren as the sound settings command does.
    std::string saveSound(int volume, int alarm, int siren) {
        return value(probe({"load", "set", "87", std::to_string(volume), "set", "88", std::to_string(alarm), "set",
                            "89", std::to_string(siren), "save", "1"}),
                     "save");
    }
    void expectLoaded(int volume, int alarm, int siren) {
        std::string out = probe({"load", "dump"});
        ASSERT_EQ(value(out, "load"), "0");
        std::string r = dumpBytes(out);
        EXPECT_EQ(at(r, 87), volume);
        EXPECT_EQ(at(r, 88), alarm);
        EXPECT_EQ(at(r, 89), siren);
        EXPECT_EQ(at(r, 248), 1) << "configured flag";
        // Both copies whole again after the start.
        EXPECT_TRUE(validFile(tt::readFile(dat)));
        EXPECT_TRUE(validFile(tt::readFile(bak)));
        EXPECT_EQ(tt::readFile(dat).substr(kHeader), tt::readFile(bak).substr(kHeader));
    }
};

TEST_F(FlippedByte, AfterTheFirstAndASecondSaveNothingIsLost) {
    struct Case {
        const char *name;
        int saves;         // 1: the first save after the defaults, 2: a later one
        bool flipBackup;   // the damaged copy
    } cases[] = {
        {"first save, file damaged", 1, false},
        {"first save, backup damaged", 1, true},
        {"second save, file damaged", 2, false},
        {"second save, backup damaged", 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string &f : {dat, bak, dat + ".bad", bak + ".bad"})
            unlink(f.c_str());
        probe({"reset"});
        ASSERT_EQ(saveSound(55, 2, 1), "0");
        if (c.saves == 2) {
            ASSERT_EQ(saveSound(56, 3, 2), "0");
        }
        flip(c.flipBackup ? bak : dat);
        if (c.saves == 1)
            expectLoaded(55, 2, 1);
        else
            expectLoaded(56, 3, 2);
    }
}

TEST_F(FlippedByte, ASaveOnAFullDiskSaysSoAndLosesNothing) {
    std::string why = data.mount(board.path("/mnt/data"), 256 * 1024);
    if (!why.empty())
        GTEST_SKIP() << why;
    probe({"reset"});
    ASSERT_EQ(saveSound(55, 2, 1), "0");
    ASSERT_TRUE(data.fill());
    std::string out = probe({"load", "set", "87", "57", "save", "1"});
    EXPECT_EQ(value(out, "save"), "-1");
    EXPECT_NE(out.find("settings save failed"), std::string::npos) << out;
    EXPECT_TRUE(validFile(tt::readFile(dat)));
    EXPECT_TRUE(validFile(tt::readFile(bak)));
    EXPECT_FALSE(tt::fileExists(dat + ".tmp"));
    EXPECT_FALSE(tt::fileExists(bak + ".tmp"));
    // Still full: a flipped byte in either copy brings back the last save.
    flip(dat);
    out = probe({"load", "dump"});
    EXPECT_EQ(value(out, "load"), "0") << out;
    EXPECT_EQ(at(dumpBytes(out), 87), 55);
    // The damaged file was moved aside, but the full disk took no new copy.
    EXPECT_FALSE(tt::fileExists(dat));
    // Space back: the next start makes the missing copy again, and saves
    // write both.
    data.release();
    expectLoaded(55, 2, 1);
    ASSERT_EQ(saveSound(58, 2, 1), "0");
    expectLoaded(58, 2, 1);
}

} // namespace
