// Users over REST: drop folders written by the server, read by the window
// and handed to term_main; the user list from the backup user database.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include "boardpath.h"
#include "rest_support.h"

namespace {

// Qt's warnings while it lives (the reader's file calls report their misuse
// there).
class QtWarnings {
  public:
    QtWarnings() { previous_ = qInstallMessageHandler(&QtWarnings::take); }
    ~QtWarnings() { qInstallMessageHandler(previous_); }
    static QStringList &seen() {
        static QStringList s;
        return s;
    }

  private:
    static void take(QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtWarningMsg)
            seen() << text;
    }
    QtMessageHandler previous_;
};

class RestUsers : public rt::RestFixture {
  protected:
    QString images() { return QString::fromStdString(board.path("/mnt/data/Images/")); }
    QStringList folders(QDir::Filters extra = QDir::Filters()) {
        return QDir(images()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | extra, QDir::Name);
    }
    void startReader() { setMenu(rt::menu(), 2908); }
    QByteArray sendBody(const QString &id, const QString &name = "Kim",
                        const QByteArray &templ = QByteArray("TEMPLATE\x01\x02", 10)) {
        QJsonObject card{{"cardNo", id}, {"cardTemplate", "0123456789ABCD"}};
        QJsonObject ui{{"cardInfo", card},
                       {"user", QJsonObject{{"name", name}}},
                       {"authType", "2"},
                       {"userLevel", "3"},
                       {"sensivity", "1000"},
                       {"timeSchedule", "MON08301800"},
                       {"restrictTime", "DAY30"},
                       {"registTime", "2024-01-02 03:04:05"},
                       {"faceVisible", QJsonArray{QJsonObject{{"visImg", QString(QByteArray("JPEGDATA").toBase64())}}}},
                       {"templateFile", QString(templ.toBase64())}};
        return rt::json(QJsonObject{{"userInfo", ui}});
    }
    QByteArray delBody(const QString &id) {
        return rt::json(QJsonObject{{"userInfo", QJsonObject{{"cardInfo", QJsonObject{{"cardNo", id}}}}}});
    }
};

TEST_F(RestUsers, UserDataSendWritesAWholeFolderThatBecomesARegistration) {
    ASSERT_EQ(post("user-data-send.do", sendBody("K7Q3M9X")).code(), "1000");
    QStringList f = folders(QDir::Hidden);
    ASSERT_EQ(f.size(), 1);
    EXPECT_TRUE(QRegularExpression("^[0-9]{15}_add_K7Q3M9X$").match(f[0]).hasMatch()) << f[0].toStdString();
    QString dir = images() + f[0] + "/";
    EXPECT_EQ(tt::readFile((dir + "K7Q3M9X.jpg").toStdString()), "JPEGDATA");
    EXPECT_EQ(tt::readFile((dir + "K7Q3M9X").toStdString()), std::string("TEMPLATE\x01\x02", 10));
    EXPECT_EQ(tt::readFile((dir + "K7Q3M9X.info").toStdString()),
              "K7Q3M9X\n2\n3\nKim\nMON08301800\n85\n0123456789ABCD\nDAY30\n2024-01-02 03:04:05\n");

    // Stale face data of the same name is replaced, not kept.
    tt::writeFile(board.path("/mnt/data/Images/K7Q3M9X.jpg"), "OLD");
    QtWarnings warnings;
    startReader();
    ASSERT_TRUE(gt::waitUntil([&] { return !framesOf(1927).empty(); }, 3000));
    EXPECT_TRUE(QtWarnings::seen().filter("QFile").isEmpty()) << QtWarnings::seen().join("\n").toStdString();
    QByteArray u = framesOf(1927).at(0).payload;
    ASSERT_EQ(u.size(), 486);
    EXPECT_EQ((uint8_t)u[0], 2); // visitor
    EXPECT_EQ((uint8_t)u[1], 2);
    EXPECT_EQ(u.mid(6, 16), QByteArray("K7Q3M9X").leftJustified(16, '\0'));
    EXPECT_EQ(u.mid(102, 4), QByteArray("Kim\0", 4));
    EXPECT_EQ(u.mid(118, 16), QByteArray("0123456789A").leftJustified(16, '\0'));
    EXPECT_EQ((uint8_t)u[135], 1);
    EXPECT_EQ((uint8_t)u[136], 1); // one Monday window
    EXPECT_EQ(u.mid(143, 4), QByteArray::fromHex("081E1200"));
    QDate exp = boardNow().addDays(30).date();
    EXPECT_EQ(u.mid(423, 3), QByteArray::fromHex(QByteArray::number(exp.year() % 100, 16).rightJustified(2, '0') +
                                                 QByteArray::number(exp.month(), 16).rightJustified(2, '0') +
                                                 QByteArray::number(exp.day(), 16).rightJustified(2, '0')));
    EXPECT_EQ((uint8_t)u[429], 85);
    EXPECT_EQ(tt::readFile(board.path("/mnt/data/Images/K7Q3M9X.jpg")), "JPEGDATA");
    EXPECT_EQ(tt::readFile(board.path("/mnt/data/Images/K7Q3M9X")), std::string("TEMPLATE\x01\x02", 10));
    EXPECT_TRUE(folders(QDir::Hidden).isEmpty());
}

// Two sends of one id back to back: the second waits while term_main has
// not taken the first one's files, so each registration carries its own
// name and template.
TEST_F(RestUsers, SecondSendOfAnIdWaitsForTheFirstOnesFiles) {
    startReader();
    ASSERT_EQ(post("user-data-send.do", sendBody("FACE0009", "First", "TEMPLATE-A")).code(), "1000");
    ASSERT_TRUE(gt::waitUntil([&] { return framesOf(1927).size() == 1; }, 3000));
    ASSERT_EQ(post("user-data-send.do", sendBody("FACE0009", "Second", "TEMPLATE-B")).code(), "1000");
    std::string templ = board.path("/mnt/data/Images/FACE0009");
    // Past the reader's second between registrations, and some ticks more.
    gt::pump(2500);
    EXPECT_EQ(framesOf(1927).size(), 1u);
    EXPECT_EQ(tt::readFile(templ), "TEMPLATE-A");
    EXPECT_EQ(folders().size(), 1);
    EXPECT_EQ(framesOf(1927).at(0).payload.mid(102, 6), QByteArray("First\0", 6));

    // term_main takes the first one's files and answers.
    QFile::remove(QString::fromStdString(templ));
    QFile::remove(QString::fromStdString(templ + ".jpg"));
    peer.send(gt::frame(2924));
    ASSERT_TRUE(gt::waitUntil([&] { return framesOf(1927).size() == 2; }, 3000));
    EXPECT_EQ(framesOf(1927).at(1).payload.mid(102, 7), QByteArray("Second\0", 7));
    EXPECT_EQ(tt::readFile(templ), "TEMPLATE-B");
    EXPECT_TRUE(folders().isEmpty());
}

// Answers lost (no change for 100 ticks): term_main may still hold the first
// request, so the files it would read are not replaced: they go, and the
// second request is set aside, not handed over.
TEST_F(RestUsers, AfterLostAnswersASecondSendOfAnIdIsSetAside) {
    startReader();
    ASSERT_EQ(post("user-data-send.do", sendBody("FACE0011", "First", "TEMPLATE-A")).code(), "1000");
    ASSERT_TRUE(gt::waitUntil([&] { return framesOf(1927).size() == 1; }, 3000));
    // No answer comes: 100 ticks of 250 ms take the count as lost.
    gt::pump(27000);
    ASSERT_EQ(post("user-data-send.do", sendBody("FACE0011", "Second", "TEMPLATE-B")).code(), "1000");
    QString aside = images() + ".rejected";
    ASSERT_TRUE(gt::waitUntil([&] {
        return QDir(aside).entryList(QDir::Dirs | QDir::NoDotAndDotDot).filter("_add_FACE0011").size() == 1;
    }, 30000));
    EXPECT_EQ(framesOf(1927).size(), 1u);
    EXPECT_FALSE(tt::fileExists(board.path("/mnt/data/Images/FACE0011")));
    EXPECT_FALSE(tt::fileExists(board.path("/mnt/data/Images/FACE0011.jpg")));
    EXPECT_TRUE(folders().isEmpty());
}

TEST_F(RestUsers, RefusedSendsWriteNothing) {
    EXPECT_EQ(post("user-data-send.do", sendBody("K7Q3M9X", "Kim\nevil")).code(), "9999");
    EXPECT_EQ(post("user-data-send.do", sendBody("K7Q3M")).code(), "3001");
    EXPECT_EQ(post("user-data-send.do", sendBody("../../x1")).code(), "3001");
    setMenu(rt::menu(0));
    EXPECT_EQ(post("user-data-send.do", sendBody("K7Q3M9X")).code(), "2000");
    EXPECT_EQ(post("user-data-del.do", delBody("K7Q3M9X")).code(), "2000");
    EXPECT_TRUE(folders(QDir::Hidden).isEmpty());
}

TEST_F(RestUsers, UserDataDelBecomesANetworkDeletion) {
    startReader();
    ASSERT_EQ(post("user-data-del.do", delBody("K7Q3M9X")).code(), "1000");
    ASSERT_TRUE(gt::waitUntil([&] { return !framesOf(1931).empty(); }, 3000));
    gt::Frame f = framesOf(1931).at(0);
    EXPECT_EQ(f.p1, 1);
    EXPECT_EQ(f.payload, QByteArray("K7Q3M9X").leftJustified(16, '\0'));
    EXPECT_TRUE(folders(QDir::Hidden).isEmpty());
}

// At most eight registrations wait for term_main's answers; each 2924 lets
// the next one go.
TEST_F(RestUsers, TenAddsUnansweredHandEightOver) {
    for (int i = 0; i < 10; i++)
        ASSERT_EQ(post("user-data-send.do", sendBody(QString("USER%1AB").arg(i))).code(), "1000");
    startReader();
    ASSERT_TRUE(gt::waitUntil([&] { return framesOf(1927).size() == 8; }, 15000));
    gt::pump(1500);
    EXPECT_EQ(framesOf(1927).size(), 8u);
    peer.send(gt::frame(2924));
    peer.send(gt::frame(2924));
    ASSERT_TRUE(gt::waitUntil([&] { return framesOf(1927).size() == 10; }, 6000));
    // In the order the server wrote them.
    auto f = framesOf(1927);
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(f[i].payload.mid(6, 7), QString("USER%1AB").arg(i).toLatin1());
}

TEST_F(RestUsers, FoldersThatCannotBeHandledAreSetAsideOnce) {
    QString base = images();
    QDir().mkpath(base + "usb");
    QDir().mkpath(base + "241226101010000_add_K7Q3M");    // id too short
    QDir().mkpath(base + "241226101010001_add_K7Q3M9X");  // no .info
    QDir().mkpath(base + "241226101010002_del_K7Q3M9Y");  // handled after both
    startReader();
    ASSERT_TRUE(gt::waitUntil([&] { return !framesOf(1931).empty(); }, 4000));
    EXPECT_TRUE(framesOf(1927).empty());
    EXPECT_EQ(folders(), QStringList{"usb"});
    QStringList rejected = QDir(base + ".rejected").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(rejected, (QStringList{"241226101010000_add_K7Q3M", "241226101010001_add_K7Q3M9X"}));
}

// A link where a drop folder belongs, or in one, is set aside once and never
// followed: what it names stays whole and nothing reaches term_main.
TEST_F(RestUsers, LinksInTheDropFoldersAreNeverFollowed) {
    QString base = images();
    QString victim = QString::fromStdString(board.path("/mnt/data/victim"));
    QDir().mkpath(victim + "/sub");
    tt::writeFile((victim + "/keep").toStdString(), "keep");
    tt::writeFile((victim + "/sub/keep").toStdString(), "keep");
    QDir().mkpath(base);
    QString delLink = base + "241226101010000_del_K7Q3M9X";
    ASSERT_TRUE(QFile::link(victim, delLink));
    QString add = base + "241226101010001_add_K7Q3M9Y/";
    QDir().mkpath(add);
    ASSERT_TRUE(QFile::link(victim + "/keep", add + "K7Q3M9Y.info"));
    QString add2 = base + "241226101010002_add_K7Q3M9Z/";
    QDir().mkpath(add2);
    tt::writeFile((add2 + "K7Q3M9Z.info").toStdString(), "K7Q3M9Z\n1\n");
    ASSERT_TRUE(QFile::link(victim + "/keep", add2 + "K7Q3M9Z"));
    ASSERT_TRUE(QFile::link(victim, base + "somewhere")); // not a drop folder: not ours
    startReader();
    QString rejects = base + ".rejected/";
    ASSERT_TRUE(gt::waitUntil([&] {
        return QFileInfo(rejects + "241226101010000_del_K7Q3M9X").isSymLink() &&
               QFileInfo::exists(rejects + "241226101010001_add_K7Q3M9Y") &&
               QFileInfo::exists(rejects + "241226101010002_add_K7Q3M9Z");
    }, 4000));
    gt::pump(1500); // several more ticks
    EXPECT_EQ(tt::readFile((victim + "/keep").toStdString()), "keep");
    EXPECT_EQ(tt::readFile((victim + "/sub/keep").toStdString()), "keep");
    EXPECT_TRUE(QFileInfo(base + "somewhere").isSymLink());
    EXPECT_FALSE(QFileInfo::exists(delLink));
    EXPECT_TRUE(framesOf(1931).empty());
    EXPECT_TRUE(framesOf(1927).empty());
}

// The aside folder keeps the last 50.
TEST_F(RestUsers, TheAsideFolderKeepsTheLastFifty) {
    QString base = images();
    for (int i = 0; i < 55; i++)
        QDir().mkpath(base + QString("2412261010%1_add_K7Q3M").arg(i, 5, 10, QChar('0')));
    startReader();
    QString rejects = base + ".rejected";
    ASSERT_TRUE(gt::waitUntil([&] { return folders().isEmpty(); }, 30000));
    QStringList kept = QDir(rejects).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    ASSERT_EQ(kept.size(), 50);
    EXPECT_EQ(kept.first(), "241226101000005_add_K7Q3M");
    EXPECT_EQ(kept.last(), "241226101000054_add_K7Q3M");
}

TEST_F(RestUsers, UserListCountsTheValidUsersOfTheBackupDatabase) {
    QJsonObject empty = post("user-list-get.do").json().value("userInfo").toObject();
    EXPECT_EQ(empty.value("UserCount").toString(), "0");
    EXPECT_EQ(empty.value("UserList").toString(), "");
    EXPECT_FALSE(tt::fileExists(board.path("/mnt/data/db_user2/DB_userT.bin"))); // not made by the reader

    QDir().mkpath(QString::fromStdString(board.path("/mnt/data/db_user2")));
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(board.path("/mnt/data/db_user2/DB_userT.bin").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE USER_T (NO INTEGER, UID TEXT, MARK INTEGER);"
                           "INSERT INTO USER_T VALUES (1,'A100001',0),(2,'B200002',1),(3,'C300003',159),"
                           "(4,'D400004',254);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    QJsonObject info = post("user-list-get.do").json().value("userInfo").toObject();
    EXPECT_EQ(info.value("UserCount").toString(), "3");
    EXPECT_EQ(info.value("UserList").toString(), "A100001,B200002,C300003");

    // term_main re-creates the file (all users deleted): the list is the new one.
    std::string file = board.path("/mnt/data/db_user2/DB_userT.bin");
    ASSERT_EQ(unlink(file.c_str()), 0);
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE USER_T (NO INTEGER, UID TEXT, MARK INTEGER);"
                           "INSERT INTO USER_T VALUES (1,'E500005',0);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    info = post("user-list-get.do").json().value("userInfo").toObject();
    EXPECT_EQ(info.value("UserCount").toString(), "1");
    EXPECT_EQ(info.value("UserList").toString(), "E500005");
    ASSERT_EQ(unlink(file.c_str()), 0);
    EXPECT_EQ(post("user-list-get.do").json().value("userInfo").toObject().value("UserCount").toString(), "0");
}

// Benchmark, off by default: a drop folder reaches term_main quickly.
TEST_F(RestUsers, DISABLED_DropFolderHandOverLatency) {
    startReader();
    QElapsedTimer t;
    t.start();
    ASSERT_EQ(post("user-data-del.do", delBody("K7Q3M9X")).code(), "1000");
    ASSERT_TRUE(gt::waitUntil([&] { return !framesOf(1931).empty(); }, 3000));
    printf("drop folder handed over after %lld ms\n", (long long)t.elapsed());
    EXPECT_LE(t.elapsed(), 300);
}

} // namespace

namespace {

TEST_F(RestUsers, CallNumberIsSpacedAndLongOnesTakeTwoLines) {
    EXPECT_TRUE(mw->getCallNumber().isNull());
    tt::writeFile(board.path("/mnt/data/callNumber.txt"), "A12\nsecond line\n");
    EXPECT_EQ(mw->getCallNumber(), " A 1 2 ");
    tt::writeFile(board.path("/mnt/data/callNumber.txt"), std::string(100, 'x') + "\n");
    QString two = mw->getCallNumber();
    QString plain = two;
    plain.remove(' ');
    EXPECT_EQ(plain, QString(45, 'x') + "\n" + QString(45, 'x') + "\n");
    EXPECT_EQ(two.size(), 2 * 92 + 1);
}

TEST(RestPhoneNumbers, ShortenedAndMasked) {
    struct Case {
        const char *in;
        bool mask;
        const char *out;
    } cases[] = {
        {"0101238212345678", false, "01012312345"},
        {"0101238212345678", true, "0101231****"},
        {"0101238734560999", false, "0101233456"},
        {"0101238734560999", true, "010123****"},
        {"0101234567890123", true, "010123*******123"},
    };
    for (const Case &c : cases) {
        char out[17] = {0};
        MainWindow::parsingPhoneNum(c.in, out, c.mask);
        EXPECT_STREQ(out, c.out) << c.in;
    }
}

} // namespace
