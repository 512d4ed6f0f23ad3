// The standby images (selection from the stock and USB image folders, the
// save, the carousel of the applied ones) and the colour test screen.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QTest>
#include <QTextDocumentFragment>

#include "dialogform.h"
#include "guitest.h"
#include "imagefilepreviewer.h"
#include "imagepreview.h"
#include "labelbutton.h"
#include "mainwindow.h"
#include "scrollmenuform.h"
#include "testsupport.h"
#include "textedit.h"
#include "widgetbutton.h"

namespace {

class Standby : public gt::ScreenTest {
  protected:
    Standby() : ScreenTest("standby_") { menuAtStart = false; }
    void SetUp() override {
        stock = dir(MainWindow::UI_DEFAULT_BACKGROUND_IMAGE_PATH);
        usb = dir(MainWindow::UI_USB_IMAGE_PATH);
        target = dir(MainWindow::UI_BACKGROUND_IMAGE_PATH);
        ScreenTest::SetUp();
        // term_main's first snapshot loads a terminal's texts; these cases
        // send none, so the texts are loaded as it would.
        if (mw)
            mw->changeLanguage(0);
    }
    // An emptied board folder.
    QString dir(const QString &boardDir) {
        QString d = QString::fromStdString(board.path(boardDir.toStdString()));
        QDir(d).removeRecursively();
        QDir().mkpath(d);
        return d;
    }
    static void picture(const QString &path, Qt::GlobalColor c) {
        QImage img(48, 80, QImage::Format_RGB32);
        img.fill(c);
        img.save(path, "PNG");
    }
    bool tap(QWidget *w, int ms = 320) {
        return w && onScreen(w, [&] {
            QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            gt::pump(150);
            QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            gt::pump(ms);
            return true;
        });
    }
    // The thumbnails in grid order, once all have come.
    std::vector<ImageFilePreViewer *> thumbs(size_t n) {
        WindowForm *s = mw->getWindow("enviscreen_imageselect");
        EXPECT_TRUE(gt::waitUntil([&] { return s->findChildren<ImageFilePreViewer *>().size() >= (int)n; }, 5000));
        gt::pump(50);
        std::vector<ImageFilePreViewer *> out;
        for (ImageFilePreViewer *t : s->findChildren<ImageFilePreViewer *>())
            out.push_back(t);
        std::sort(out.begin(), out.end(), [&](ImageFilePreViewer *a, ImageFilePreViewer *b) {
            QPoint pa = a->mapTo(s, QPoint()), pb = b->mapTo(s, QPoint());
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        return out;
    }
    QStringList names(const QString &d) { return QDir(d).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QString stock, usb, target;
};

TEST_F(Standby, CandidatesComeStockFirstAndTheTagsKeepTheOrder) {
    picture(stock + "/x.png", Qt::red);
    picture(stock + "/y.png", Qt::green);
    picture(usb + "/u.jpg", Qt::blue);
    picture(usb + "/v.PNG", Qt::yellow);
    picture(usb + "/w.jpeg", Qt::cyan);
    for (const char *n : {"a.png", "b.png", "c.png"})
        picture(usb + "/" + n, Qt::gray);
    go("enviscreen_imageselect");
    std::vector<ImageFilePreViewer *> t = thumbs(6);
    ASSERT_EQ(t.size(), 6u);
    QStringList shown;
    for (ImageFilePreViewer *p : t)
        shown << QFileInfo(p->getImage()).fileName();
    EXPECT_EQ(shown, QStringList({"x.png", "y.png", "a.png", "b.png", "c.png", "u.jpg"}));
    WindowForm *s = mw->getWindow("enviscreen_imageselect");
    EXPECT_EQ(t[0]->mapTo(s, QPoint()).x(), t[2]->mapTo(s, QPoint()).x());  // two columns
    EXPECT_LT(t[0]->mapTo(s, QPoint()).x(), t[1]->mapTo(s, QPoint()).x());

    for (int i = 0; i < 5; i++)
        ASSERT_TRUE(tap(t[i]));
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(t[i]->getTagNumber(), i + 1);
    ASSERT_TRUE(tap(t[5]));
    EXPECT_EQ(t[5]->getTagNumber(), 0);
    EXPECT_TRUE(popupShows("ListItem_UCanSelect5Images"));
    closePopups();
    ASSERT_TRUE(tap(t[1]));
    EXPECT_EQ(t[1]->getTagNumber(), 0);
    EXPECT_EQ((std::vector<int>{t[0]->getTagNumber(), t[2]->getTagNumber(), t[3]->getTagNumber(), t[4]->getTagNumber()}),
              (std::vector<int>{1, 2, 3, 4}));
    ASSERT_TRUE(tap(t[5]));
    EXPECT_EQ(t[5]->getTagNumber(), 5);
    EXPECT_TRUE(t[5]->findChild<QLabel *>("tag")->isVisible());
    gt::screenshot(mw, "standby_tagged");
    // Leaving and coming back: nothing selected.
    go("stayWindow");
    go("enviscreen_imageselect");
    for (ImageFilePreViewer *p : thumbs(6))
        EXPECT_EQ(p->getTagNumber(), 0);
}

TEST_F(Standby, SaveReplacesTheImagesOnlyWhenACopyIsThere) {
    picture(stock + "/x.png", Qt::red);
    picture(stock + "/y.png", Qt::green);
    picture(usb + "/u.jpg", Qt::blue);
    picture(usb + "/y.png", Qt::black);  // same name as a stock one
    picture(target + "/old1.png", Qt::white);
    tt::writeFile((target + "/noext").toStdString(), "keep");
    go("enviscreen_imageselect");
    QWidget *save = mw->getWindow("enviscreen_imageselect")->findChild<QWidget *>("top_depth")->findChild<WidgetButton *>("btn1_layout");
    ASSERT_NE(save, nullptr);
    // Nothing selected.
    ASSERT_TRUE(tap(save, 1100));
    EXPECT_TRUE(popupShows("ListItem_NoImageSelected"));
    EXPECT_EQ(names(target), QStringList({"noext", "old1.png"}));
    closePopups();

    std::vector<ImageFilePreViewer *> t = thumbs(4);  // x, y, u.jpg, y.png (USB)
    ASSERT_EQ(t.size(), 4u);
    ASSERT_TRUE(tap(t[1]));
    ASSERT_TRUE(tap(t[2]));
    ASSERT_TRUE(tap(t[3]));
    ASSERT_TRUE(tap(save, 1100));
    EXPECT_TRUE(popupShows("Dialog_SaveComplate"));
    EXPECT_EQ(names(target), QStringList({"noext", "u.jpg", "y.png"}));
    QImage kept(target + "/y.png");
    EXPECT_EQ(kept.pixelColor(1, 1), QColor(Qt::green));  // the first copy won
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(target).absolutePath() + "/.backgrounds.new"));
    closePopups();

    // Both sources gone before the save: the old images stay.
    ASSERT_TRUE(QFile::remove(stock + "/y.png"));
    ASSERT_TRUE(QFile::remove(usb + "/u.jpg"));
    ASSERT_TRUE(QFile::remove(usb + "/y.png"));
    ASSERT_TRUE(tap(save, 1100));
    EXPECT_TRUE(popupShows("Dialog_SaveFailed"));
    EXPECT_EQ(names(target), QStringList({"noext", "u.jpg", "y.png"}));
}

TEST_F(Standby, TheCarouselStepsThroughTheAppliedImages) {
    picture(target + "/b.png", Qt::red);
    picture(target + "/A.png", Qt::green);
    picture(target + "/c.png", Qt::blue);
    go("enviScreen_StayWindow");
    ImagePreview *p = mw->getWindow("enviScreen_StayWindow")->findChild<ImagePreview *>("ImagePreview");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->currentName(), "A.png");
    EXPECT_TRUE(p->prevDisabled());
    EXPECT_FALSE(p->nextDisabled());
    EXPECT_FALSE(p->image->pixmap(Qt::ReturnByValue).isNull());
    tap(p->nextButton);
    EXPECT_EQ(p->currentName(), "b.png");
    tap(p->nextButton);
    EXPECT_EQ(p->currentName(), "c.png");
    EXPECT_TRUE(p->nextDisabled());
    EXPECT_FALSE(p->prevDisabled());
    tap(p->nextButton);
    EXPECT_EQ(p->currentName(), "c.png");
    gt::gallery(mw, "enviScreen_StayWindow", nullptr, "standby_carousel");
    // Coming back starts at the first image.
    go("stayWindow");
    go("enviScreen_StayWindow");
    EXPECT_EQ(p->currentName(), "A.png");

    // Empty: nothing to show, nowhere to step; a sub-folder shows no picture.
    dir(MainWindow::UI_BACKGROUND_IMAGE_PATH);
    go("stayWindow");
    go("enviScreen_StayWindow");
    EXPECT_EQ(p->currentName(), "");
    EXPECT_TRUE(p->prevDisabled());
    EXPECT_TRUE(p->nextDisabled());
    tap(p->nextButton);
    // ... and the frame between the buttons says that nothing is applied, in
    // either language.
    EXPECT_EQ(gt::gallery(mw, "enviScreen_StayWindow", [&] {
                  const QString none = mw->getScript("Info_NoStandbyImage").script;
                  EXPECT_FALSE(none.isEmpty());
                  EXPECT_FALSE(p->caption->isVisible());
                  EXPECT_EQ(QTextDocumentFragment::fromHtml(p->image->text()).toPlainText().simplified(), none);
              }, "standby_carousel_empty").size(), 2);
    QDir().mkpath(target + "/sub");
    go("stayWindow");
    go("enviScreen_StayWindow");
    EXPECT_EQ(p->currentName(), "sub");
    EXPECT_TRUE(p->caption->isVisible());
    EXPECT_TRUE(p->image->pixmap(Qt::ReturnByValue).isNull());
}

TEST_F(Standby, ColourFieldsPaintThemselves) {
    go("colorTestWindow");
    WindowForm *s = mw->getWindow("colorTestWindow");
    TextEdit *first = s->findChild<TextEdit *>("field_1");
    TextEdit *fifth = s->findChild<TextEdit *>("field_5");
    ASSERT_TRUE(first && fifth);
    struct Case {
        const char *text;
        QString sheet;
    } cases[] = {{"ff0000", "background-color : #ff0000;"}, {"00ff0", ""}};
    for (const Case &c : cases) {
        first->setStyleSheet("");
        first->setText(c.text);
        tap(first);
        EXPECT_EQ(first->styleSheet(), c.sheet) << c.text;
    }
    first->setText("");
    first->setFocus();
    QTest::keyClicks(first, "1234567");
    EXPECT_EQ(first->text(), "123456");
    first->clearFocus();
    gt::pump(50);

    ScrollMenuForm *list = s->findChild<ScrollMenuForm *>("center");
    fifth->setFocus();
    gt::pump(100);
    EXPECT_EQ(list->height(), 303);
    QWidget *row = s->findChild<QWidget *>("row_5");
    EXPECT_EQ(row->mapTo(list, QPoint(0, row->height())).y(), 303);
    fifth->clearFocus();
    gt::pump(100);
    EXPECT_EQ(list->height(), 625);
    first->setText("ff0000");
    tap(first);
    gt::screenshot(mw, "standby_colour");
    gt::gallery(mw, "colorTestWindow", [&] {
        first->setText("ff0000");
        tap(first);
        first->clearFocus();
        gt::pump(100);
    }, "colour_painted");
}

TEST_F(Standby, GalleryOfTheImageSelection) {
    noShot();  // its shots are the gallery's own
    picture(stock + "/x.png", Qt::darkRed);
    picture(usb + "/u.jpg", Qt::darkBlue);
    picture(usb + "/v.png", Qt::darkGreen);
    std::vector<ImageFilePreViewer *> t;
    EXPECT_EQ(gt::gallery(mw, "enviscreen_imageselect", [&] {
        t = thumbs(3);
        if (t.size() == 3) {
            tap(t[2]);
            tap(t[0]);
        }
    }, "standby_select").size(), 2);
    // The shot shows two pictures chosen, in the order they were touched.
    ASSERT_EQ(t.size(), 3u);
    std::vector<int> tags;
    for (ImageFilePreViewer *p : t)
        tags.push_back(p->getTagNumber());
    EXPECT_EQ(tags, (std::vector<int>{2, 0, 1}));
}

} // namespace
