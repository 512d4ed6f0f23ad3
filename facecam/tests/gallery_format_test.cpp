// The gallery file through the engine: a gallery of the first (single block)
// format is converted once and keeps its persons and templates; a write cut
// at any 512-byte boundary leaves the gallery as it was before the write; a
// damaged or foreign file is set aside and the engine starts empty; the
// checksums of template blocks and galleries are the ones stored before.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "RecognitionAPI.h"
#include "term/crypto.h"
#include "testsupport.h"

namespace {

typedef std::vector<uint8_t> Bytes;
typedef std::map<std::string, std::vector<std::string>> People;  // name -> templates

// CRC-32 as the library computes it (pinned bit by bit in its own test).
uint32_t crcRef(const uint8_t *p, size_t n) { return crc32(p, n); }
void u32(Bytes &b, uint32_t v) {
    for (int i = 0; i < 4; i++)
        b.push_back((uint8_t)(v >> (8 * i)));
}
void text(Bytes &b, const std::string &s) { b.insert(b.end(), s.begin(), s.end()); }
void withCrc(Bytes &b) { u32(b, crcRef(b.data(), b.size())); }

// The scripted engine's templates are "SCR:" and a token.
std::string tpl(const std::string &token) { return "SCR:" + token; }

// A gallery as the first format wrote it: "TFGL", version 1, back end,
// persons with their templates, CRC-32 of everything before it.
Bytes blockGallery(const People &people, uint8_t kind = 1) {
    Bytes b;
    text(b, "TFGL");
    u32(b, 1);
    b.insert(b.end(), {kind, 0, 0, 0});
    u32(b, (uint32_t)people.size());
    for (auto &p : people) {
        b.push_back((uint8_t)p.first.size());
        b.push_back(0);
        text(b, p.first);
        u32(b, (uint32_t)p.second.size());
        for (auto &t : p.second) {
            u32(b, (uint32_t)t.size());
            text(b, t);
        }
    }
    withCrc(b);
    return b;
}

// A template block as getFaceTemplatesOfPerson gives it.
Bytes templateBlock(const std::vector<std::string> &ts) {
    Bytes b;
    text(b, "TFTB");
    u32(b, 1);
    b.insert(b.end(), {1, 0, 0, 0});
    u32(b, (uint32_t)ts.size());
    for (auto &t : ts) {
        u32(b, (uint32_t)t.size());
        text(b, t);
    }
    withCrc(b);
    return b;
}

std::string str(const Bytes &b) { return std::string(b.begin(), b.end()); }

const People kThree = {
    {"1001", {tpl("a1"), tpl("a2")}},
    {"7351982", {tpl("b1")}},
    {"carol", {tpl("c1"), tpl("c2"), tpl("c3")}},
};

struct GalleryFormat : ::testing::Test {
    tt::Board board;
    std::string g = board.path("/mnt/data/user/vd_1toN_user.db");
    void SetUp() override {
        ASSERT_TRUE(tt::writeFile(board.path("/etc/face-scenario"), "1 100 200 300 300 85 alice 88 69\n"));
    }
    void TearDown() override { RecognitionAPI_release(); }
    // The persons of the gallery file at path, read by the engine.
    People read(const std::string &path) {
        People out;
        EXPECT_EQ(RecognitionAPI_initialize(720, 1024, 0, path.c_str(), 10), 0) << path;
        for (const char *name : {"1001", "7351982", "carol", "dave", "erin"}) {
            int len = 0;
            uint8_t *data = nullptr;
            if (RecognitionAPI_getFaceTemplatesOfPerson(name, &len, &data) != 0)
                continue;
            // The block's templates: count at 12, then length and bytes.
            Bytes blk(data, data + len);
            auto le = [&](size_t o) { return blk[o] | blk[o + 1] << 8 | blk[o + 2] << 16 | blk[o + 3] << 24; };
            size_t at = 16;
            for (int i = 0, n = le(12); i < n; i++) {
                size_t l = (size_t)le(at);
                out[name].push_back(std::string(blk.begin() + (long)at + 4, blk.begin() + (long)(at + 4 + l)));
                at += 4 + l;
            }
        }
        EXPECT_EQ(RecognitionAPI_getNbrOfPersons(), (int)out.size());
        RecognitionAPI_release();
        return out;
    }
};

TEST_F(GalleryFormat, BlockGalleryIsConvertedOnceAndKeepsEverything) {
    ASSERT_TRUE(tt::writeFile(g, str(blockGallery(kThree))));
    testing::internal::CaptureStdout();
    People got = read(g);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(got, kThree);
    EXPECT_NE(out.find("converted to version 2 (3 persons)"), std::string::npos) << out;
    std::string file = tt::readFile(g);
    ASSERT_GE(file.size(), 16u);
    EXPECT_EQ(file.substr(0, 8), std::string("TFGL\x02\0\0\0", 8));
    // Once: the converted file is read as it is.
    testing::internal::CaptureStdout();
    EXPECT_EQ(read(g), kThree);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("converted"), std::string::npos);
    EXPECT_EQ(tt::readFile(g), file);
}

TEST_F(GalleryFormat, FailedConversionKeepsTheOldFile) {
    std::string old = str(blockGallery(kThree));
    ASSERT_TRUE(tt::writeFile(g, old));
    ASSERT_EQ(mkdir((g + ".tmp").c_str(), 0755), 0);  // no temporary file can be made
    EXPECT_EQ(RecognitionAPI_initialize(720, 1024, 0, g.c_str(), 10), FR_ERR_GALLERY);
    EXPECT_EQ(tt::readFile(g), old);
    ASSERT_EQ(rmdir((g + ".tmp").c_str()), 0);
    EXPECT_EQ(read(g), kThree) << "converted at the next opening";
}

TEST_F(GalleryFormat, WriteCutAnywhereLeavesThePreviousGallery) {
    ASSERT_TRUE(tt::writeFile(g, str(blockGallery(kThree))));
    ASSERT_EQ(read(g), kThree);
    std::vector<std::string> many;
    for (int i = 0; i < 60; i++)
        many.push_back(tpl("d" + std::to_string(1000 + i) + std::string(55, 'x')));
    Bytes block = templateBlock(many);
    struct Write {
        const char *what;
        std::function<int()> run;
    } writes[] = {
        {"add", [&] { return RecognitionAPI_addFaceTemplatesOfPerson("dave", (int)block.size(), block.data()); }},
        {"rename", [] { return RecognitionAPI_changePersonName("carol", "erin"); }},
        {"delete", [] { return RecognitionAPI_deletePersonWithName("1001"); }},
    };
    for (auto &w : writes) {
        People before = read(g);
        std::string was = tt::readFile(g);
        ASSERT_EQ(RecognitionAPI_initialize(720, 1024, 0, g.c_str(), 10), 0);
        ASSERT_EQ(w.run(), 0) << w.what;
        RecognitionAPI_release();
        std::string now = tt::readFile(g);
        ASSERT_GT(now.size(), was.size()) << w.what;
        ASSERT_EQ(now.substr(0, was.size()), was) << w.what << ": a write only appends";
        std::vector<size_t> cuts;
        for (size_t k = (was.size() / 512 + 1) * 512; k < now.size(); k += 512)
            cuts.push_back(k);
        cuts.push_back(was.size() + 1);
        cuts.push_back(now.size() - 1);
        if (std::string(w.what) == "add") {
            EXPECT_GE(cuts.size(), 8u);
        }
        for (size_t k : cuts) {
            std::string cut = board.path("/mnt/data/user/cut.db");
            ASSERT_TRUE(tt::writeFile(cut, now.substr(0, k)));
            EXPECT_EQ(read(cut), before) << w.what << " cut at " << k;
            EXPECT_EQ(tt::readFile(cut), was) << "the unfinished record is dropped";
        }
        People after = read(g);
        EXPECT_NE(after, before) << w.what;
    }
    EXPECT_EQ(read(g), (People{{"7351982", {tpl("b1")}}, {"dave", many}, {"erin", kThree.at("carol")}}));
}

TEST_F(GalleryFormat, DamagedOrForeignFileIsSetAsideAndTheEngineStartsEmpty) {
    Bytes flipped = blockGallery(kThree);
    flipped[30] ^= 0x01;
    Bytes otherEngine = blockGallery(kThree, 2);
    Bytes v3 = {'T', 'F', 'G', 'L', 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    Bytes badHead = {'T', 'F', 'G', 'L', 2, 0, 0, 0, 1, 0, 0, 0, 9, 9, 9, 9};
    struct Case {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"checksum", str(flipped)},
        {"engine", str(otherEngine)},
        {"version", str(v3)},
        {"header", str(badHead)},
        {"foreign", "SQLite format 3\0 and more"},
        {"short", "TF"},
    };
    for (auto &c : cases) {
        ASSERT_TRUE(tt::writeFile(g, c.bytes));
        testing::internal::CaptureStdout();
        EXPECT_EQ(RecognitionAPI_initialize(720, 1024, 0, g.c_str(), 10), 0) << c.what;
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(RecognitionAPI_getNbrOfPersons(), 0) << c.what;
        RecognitionAPI_release();
        EXPECT_NE(out.find("starting on an empty one"), std::string::npos) << c.what << out;
        EXPECT_EQ(tt::readFile(g + ".bad"), c.bytes) << c.what;
        EXPECT_EQ(tt::readFile(g).substr(0, 5), "TFGL\x02") << c.what;
    }
}

TEST_F(GalleryFormat, ChecksumsAreTheStoredOnes) {
    // A template block made before has the same bytes, checksum included.
    ASSERT_TRUE(tt::writeFile(g, str(blockGallery(kThree))));
    ASSERT_EQ(RecognitionAPI_initialize(720, 1024, 0, g.c_str(), 10), 0);
    int len = 0;
    uint8_t *data = nullptr;
    ASSERT_EQ(RecognitionAPI_getFaceTemplatesOfPerson("carol", &len, &data), 0);
    Bytes block = templateBlock(kThree.at("carol"));
    EXPECT_EQ(Bytes(data, data + len), block);
    const uint32_t pinned = 0x67E64E87u;
    EXPECT_EQ(block[block.size() - 4] | block[block.size() - 3] << 8 | block[block.size() - 2] << 16 |
                  (uint32_t)block[block.size() - 1] << 24,
              pinned);
    RecognitionAPI_release();
    // Every record of the new format carries the CRC-32 of its bytes.
    std::string f = tt::readFile(g);
    auto le = [&](size_t o) {
        return (uint32_t)(uint8_t)f[o] | (uint32_t)(uint8_t)f[o + 1] << 8 | (uint32_t)(uint8_t)f[o + 2] << 16 |
               (uint32_t)(uint8_t)f[o + 3] << 24;
    };
    EXPECT_EQ(crcRef((const uint8_t *)f.data(), 12), le(12));
    size_t at = 16, records = 0;
    while (at + 9 <= f.size()) {
        size_t n = le(at);
        EXPECT_EQ(crcRef((const uint8_t *)f.data() + at, 5 + n), le(at + 5 + n));
        at += 9 + n;
        records++;
    }
    EXPECT_EQ(at, f.size());
    EXPECT_EQ(records, 3u);
}

} // namespace
