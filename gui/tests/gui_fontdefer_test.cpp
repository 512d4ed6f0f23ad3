// The board fonts: drawn in the family the screens name whether or not they
// are registered, and language changes leave only their own fonts.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>

#include "guitest.h"
#include "mainwindow.h"
#include "testsupport.h"

namespace {

// Every family of every application font now registered.
QStringList registeredFamilies() {
    QStringList all;
    for (int id = 0; id < 64; id++)
        all += QFontDatabase::applicationFontFamilies(id);
    return all;
}

class GuiFontDefer : public ::testing::Test {
  protected:
    void SetUp() override {
        gt::app();
        QFontDatabase::removeAllApplicationFonts();
        tt::writeFile(board.path("/mnt/data/rebootchkr"), "1");
        // Stand-ins for the logotype fonts, a family the board fonts do not carry.
        for (const char *name : {"logotypejp_mp_m_1.1.ttf", "logotypejp_mp_b_1.1.ttf"})
            QFile::link("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                        QString::fromStdString(board.path(std::string("/ktr1/image/img/fonts/") + name)));
    }
    void TearDown() override {
        delete mw;
        QFontDatabase::removeAllApplicationFonts();
    }
    void start() {
        mw = new MainWindow;
        mw->windows();
        mw->show();
    }
    // Until every screen is built: all idle work is then done.
    bool idleWorkDone() {
        return gt::waitUntil([this] { return mw->allScreensBuilt(); }, 60000);
    }
    tt::Board board;
    MainWindow *mw = nullptr;
};

TEST_F(GuiFontDefer, TheScreensDrawTheBoardFamilyWithTheFontsLinked) {
    // Known to fontconfig before term_gui starts, or not: then registered.
    const bool known = QFontDatabase().families().contains("Noto Sans CJK KR");
    start();
    EXPECT_EQ(QFontInfo(QFont("Noto Sans CJK KR")).family(), "Noto Sans CJK KR");
    EXPECT_EQ(registeredFamilies().contains("Noto Sans CJK KR"), !known);
    for (const char *name : {"NotoSansCJKkr-Light.otf", "NotoSansCJKkr-Regular.otf", "NotoSansCJKkr-Medium.otf",
                             "NotoSansCJKkr-Bold.otf", "NotoSerif-Bold.ttf"})
        EXPECT_TRUE(QFileInfo(QString::fromStdString(board.path(std::string("/usr/lib/fonts/") + name))).isSymLink())
            << name;
}

TEST_F(GuiFontDefer, ALanguageChangeLeavesNoApplicationFont) {
    start();
    mw->changeLanguage(0);
    ASSERT_TRUE(idleWorkDone());
    gt::pump(50);
    EXPECT_EQ(registeredFamilies(), QStringList());
    EXPECT_EQ(QFontInfo(QFont("Noto Sans CJK KR")).family(), "Noto Sans CJK KR");
}

TEST_F(GuiFontDefer, TheLogotypeLanguageLeavesOnlyItsFonts) {
    start();
    mw->changeLanguage(2);
    ASSERT_TRUE(idleWorkDone());
    gt::pump(50);
    QStringList families = registeredFamilies();
    families.removeDuplicates();
    EXPECT_EQ(families, QStringList{"DejaVu Sans"});
    // Away and back: the logotype fonts are there again, and only they.
    mw->changeLanguage(0);
    EXPECT_EQ(registeredFamilies(), QStringList());
    mw->changeLanguage(2);
    families = registeredFamilies();
    families.removeDuplicates();
    EXPECT_EQ(families, QStringList{"DejaVu Sans"});
}

} // namespace
