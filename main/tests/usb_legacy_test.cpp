// The USB and card helpers kept for the jig and older sticks, and the
// manager's firmware installation, each through its own table.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ctrllog.h"
#include "firmware.h"
#include "logfixture.h"
#include "usbxfer.h"
#include "users_testkit.h"

namespace {

struct Legacy : ::testing::Test {
    tt::Board board;
    std::string dir(const std::string &p) const { return board.path(p); }
    static int sh(const std::string &line) { return system(line.c_str()); }
    void mkdirs(const std::string &p) const { ASSERT_EQ(sh("mkdir -p " + p), 0); }
    static std::string hex(const uint8_t *b, size_t n) {
        std::string s;
        char t[3];
        for (size_t i = 0; i < n; i++) {
            snprintf(t, sizeof t, "%02X", b[i]);
            s += t;
        }
        return s;
    }
};

TEST_F(Legacy, FolderListOfAKind) {
    // The stick's export folder as the mount leaves it.
    mkdirs(dir("/sticks/s/ktr01"));
    rmdir(dir("/mnt/usb").c_str());
    ASSERT_EQ(symlink("../sticks/s", dir("/mnt/usb").c_str()), 0);
    for (const std::string &n : std::vector<std::string>{"log260101_000000", "log260102_000000", "usr260101_000000", "lo",
                                                          "log" + std::string(28, 'x')})
        mkdirs(dir("/sticks/s/ktr01/") + n);
    tt::writeFile(dir("/sticks/s/ktr01/log_file"), "not a folder");
    struct Case {
        uint8_t kind;
        int max, count;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {1, 8, 2, {"log260101_000000", "log260102_000000"}},
        {1, 1, 1, {"log260101_000000"}},
        {2, 8, 1, {"usr260101_000000"}},
        {3, 8, 0, {}},
        {9, 8, -1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((int)c.kind);
        char slots[8][USB_LIST_SLOT];
        memset(slots, 'x', sizeof slots);
        ASSERT_EQ(get_USB_filelist(c.kind, slots, c.max), c.count);
        for (size_t i = 0; i < c.names.size(); i++) {
            EXPECT_EQ(std::string(slots[i]), c.names[i]);
            EXPECT_EQ(slots[i][USB_LIST_SLOT - 1], 0);
        }
    }
}

TEST_F(Legacy, ImagesGetTheirNameByTheirFirstBytes) {
    std::string from = dir("/tmp/from"), to = dir("/tmp/to");
    mkdirs(from);
    mkdirs(to);
    tt::writeFile(from + "/a.dat", std::string("\x89PNG\r\n\x1a\n", 8) + "png body");
    tt::writeFile(from + "/b.dat", std::string("\xff\xd8\xff\xe0", 4) + "jpeg body");
    tt::writeFile(from + "/c.dat", "GIF89a");
    ASSERT_EQ(symlink((from + "/a.dat").c_str(), (from + "/d.dat").c_str()), 0);
    struct Case {
        const char *name;
        int rc;
        const char *file;  // written in to, "" when nothing is
    };
    const Case cases[] = {{"a", 0, "a.png"}, {"b", 0, "b.jpg"}, {"c", -1, ""}, {"d", -1, ""}, {"none", -1, ""}, {"../x", -1, ""}};
    for (auto copy : {copyImageFlashtoUSB, copyImageUSBtoFlash}) {
        sh("rm -f " + to + "/*");
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            std::string out;
            EXPECT_EQ(copy(from.c_str(), to.c_str(), c.name, &out), c.rc);
            if (*c.file) {
                EXPECT_EQ(out, to + "/" + c.file);
                EXPECT_EQ(tt::readFile(out), tt::readFile(from + "/" + c.name + ".dat"));
            }
        }
        std::vector<std::string> got;
        for (auto &f : {"a.png", "b.jpg", "c.png", "c.jpg", "d.png"})
            if (tt::fileExists(to + "/" + f))
                got.push_back(f);
        EXPECT_EQ(got, (std::vector<std::string>{"a.png", "b.jpg"}));
    }
}

// A legacy user file: a 32-byte header and one record.
std::string legacyFile(const char *uid, bool admin, const char *card) {
    DbUserRec r;
    memset(&r, 0, sizeof r);
    memcpy(r.UID, uid, std::min(strlen(uid), sizeof r.UID));
    r.FLAG_USER = admin ? USERFLAG_ADMIN : 0;
    memcpy(r.CARD, card, std::min(strlen(card), sizeof r.CARD));
    return std::string(USB_LEGACY_HEADER, 'H') + std::string((const char *)&r, sizeof r);
}

TEST_F(Legacy, LegacyUserFilesCountedAndCopied) {
    std::string from = dir("/tmp/legacy"), to = dir("/tmp/flash");
    mkdirs(from);
    mkdirs(to);
    struct Case {
        const char *name;
        std::string bytes;
        bool counts;
    };
    const Case cases[] = {
        {"U0001", legacyFile("A1", true, ""), true},
        {"U0002", legacyFile("A2", false, "0123456789A"), true},
        {"U0003", legacyFile("A3", true, "0123456789B"), true},
        {"U0004", legacyFile("A4", false, "").substr(0, 100), false},  // cut short
        {"X0005", legacyFile("A5", true, "1"), false},                    // not a "U" file
    };
    for (const Case &c : cases)
        tt::writeFile(from + "/" + c.name, c.bytes);
    ASSERT_EQ(symlink((from + "/U0001").c_str(), (from + "/U0006").c_str()), 0);
    int admins = -1, cards = -1;
    EXPECT_EQ(FindFilesCountformUSB_UserDB(from.c_str(), &admins, &cards), 3);
    EXPECT_EQ(admins, 2);
    EXPECT_EQ(cards, 2);
    EXPECT_EQ(FindFilesCountformUSB_UserDB(dir("/tmp/none").c_str(), nullptr, nullptr), -1);
    EXPECT_EQ(copySqlDB_UserUSBtoFlash(from.c_str(), to.c_str()), 3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tt::fileExists(to + "/" + c.name), c.counts);
        if (c.counts) {
            EXPECT_EQ(tt::readFile(to + "/" + c.name), c.bytes);
        }
    }
    EXPECT_FALSE(tt::fileExists(to + "/U0006"));
    EXPECT_EQ(copySqlDB_UserUSBtoFlash(dir("/tmp/none").c_str(), to.c_str()), -1);
    // Fingerprints: nothing to copy.
    EXPECT_EQ(copyFPUSBtoFlash(from.c_str(), to.c_str()), 0);
}

TEST_F(Legacy, CardIdPrintedAndPacked) {
    struct Case {
        const char *uid;
        int a, b, c;
        int rc;
        const char *printed, *raw, *rawTime;
    };
    const TimeB6 t = {26, 3, 6, 7, 8, 9};
    const Case cases[] = {
        {"0123456789ABC", 0, 0, 0, 0, "0123456789ABC", "800123456789ABC000000006", "800123456789ABC000000006260306070809"},
        {"0123456789abc", 1, 1, 1, 0, "0123456789abc", "800123456789ABC019000000", "800123456789ABC019000000260306070809"},
        {"FFFFFFFFFFFFF", 7, 1, 15, 0, "FFFFFFFFFFFFF", "80FFFFFFFFFFFFF0FF000009", "80FFFFFFFFFFFFF0FF000009260306070809"},
        {"0123456789AB", 0, 0, 0, -1, "0123456789AB", "", ""},
        {"0123456789ABCDEF", 0, 0, 0, -1, "0123456789ABC", "", ""},
        {"0123456789ABG", 0, 0, 0, -1, "0123456789ABG", "", ""},
        {"0123456789ABC", 0, 0, 16, -1, "0123456789ABC", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.uid);
        EXPECT_EQ(printUid(c.uid), c.printed);
        uint8_t raw[MIFARE_RAW_SIZE], rawTime[MIFARE_RAW_TIME_SIZE];
        ASSERT_EQ(MakeMifareCardRawData(c.uid, c.a, c.b, c.c, raw), c.rc);
        ASSERT_EQ(MakeMifareCardRawData_time(c.uid, c.a, c.b, c.c, &t, rawTime), c.rc);
        if (c.rc == 0) {
            EXPECT_EQ(hex(raw, sizeof raw), c.raw);
            EXPECT_EQ(hex(rawTime, sizeof rawTime), c.rawTime);
        }
    }
}

TEST_F(Legacy, ManagerInstallationOnlyOfVerifiedFiles) {
    ASSERT_EQ(sql_ctrl_log_init(), 0);
    struct Case {
        const char *name;
        std::string make;  // shell line run in the folder /mnt/data/mgr (S)
        int rc;
        const char *app;    // what /tmp/app holds after it, "" nothing
        const char *issue;  // what the root partition's etc/issue holds, "" nothing
    };
    const std::string sign = tt::sourceDir() + "/scripts/sign-firmware.sh ", key = " " + dir("/etc/firmware-test.key");
    const Case cases[] = {
        {"no folder", "cd / && rm -rf S", -1, "", ""},
        {"unsigned bundle", "echo b > app && tar -cjf ktr01.tar.bz2 app && rm app", -1, "", ""},
        {"signed bundle", "echo b > app && tar -cjf ktr01.tar.bz2 app && rm app && " + sign + "ktr01.tar.bz2" + key, 0, "b\n", ""},
        {"signed root file system", "mkdir etc && echo r > etc/issue && tar -cjf rootfs.tar.bz2 etc && rm -r etc && " + sign +
             "rootfs.tar.bz2" + key, 0, "", "r\n"},
        {"bundle is a link", "echo b > app && tar -cjf ../k.tar.bz2 app && rm app && " + sign + "../k.tar.bz2" + key +
             " && ln -s ../k.tar.bz2 ktr01.tar.bz2 && cp ../k.tar.bz2.sig ktr01.tar.bz2.sig", -1, "", ""},
    };
    const std::string S = dir("/mnt/data/mgr");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sh("rm -rf " + S + " " + dir("/tmp/app") + " " + dir("/fw") + " " + dir("/mnt/mmcblk3p2/etc") + " && mkdir -p " + S);
        std::string line = c.make;
        for (size_t at; (at = line.find(" S")) != std::string::npos;)
            line.replace(at + 1, 1, S);
        ASSERT_EQ(sh("cd " + S + " && " + line), 0) << line;
        const std::string folder = "/mnt/data/mgr";
        EXPECT_EQ(remote_fwUpgrade((uint16_t)folder.size(), (const uint8_t *)folder.data()), c.rc);
        EXPECT_EQ(tt::fileExists(dir("/tmp/app")) ? tt::readFile(dir("/tmp/app")) : "", c.app);
        EXPECT_EQ(tt::fileExists(dir("/mnt/mmcblk3p2/etc/issue")) ? tt::readFile(dir("/mnt/mmcblk3p2/etc/issue")) : "",
                  c.issue);
        if (*c.app) {
            EXPECT_EQ(tt::readFile(dir("/fw/ktr01.tar.bz2")), tt::readFile(S + "/ktr01.tar.bz2"));
        }
    }
    EXPECT_EQ(peers::rows(logfix::ctrlLog(board), "SELECT count(*) FROM T_CTRL_LOG WHERE ETC='manager f/w upgrade done. reboot';"),
              std::vector<std::string>{"2"});
    // No restart: the watchdog is never armed.
    EXPECT_TRUE(board.traceTimes("watchdog arm 1", 0).empty());
}

} // namespace
