// What a person reads on the screens, measured on the widgets as drawn, in
// both languages: opened lists in reading order and no row cut, password
// dots whole, the door-open stepper's steps, the distance reading whole, the
// texts of the screen's language and the head guide clear of the button.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocumentFragment>

#include "combobox.h"
#include "guitest.h"
#include "labelbutton.h"
#include "liveview.h"
#include "mainwindow.h"
#include "plusminusbutton.h"
#include "testsupport.h"
#include "textedit.h"
#include "windowform.h"

using gt::frame;

namespace {

class AsDrawn : public gt::ScreenTest {
  protected:
    void language(int l) {
        menu[155] = char(l);
        sendMenu();
        mw->changeLanguage(l);
    }
    // The screen shown afresh, so that it renders its texts in the language.
    void show(const char *title) {
        mw->changeWindow(QString(title) == "stayWindow" ? "ktrMenuWindow" : "stayWindow");
        go(title);
        gt::pump(100);
    }
    QString plain(QLabel *l) { return QTextDocumentFragment::fromHtml(l->text()).toPlainText(); }
};

// Every list of every screen, opened: its rows left to right and each whole
// in the list; the closed field stays right to left.
TEST_F(AsDrawn, EveryOpenedListReadsLeftToRightAndHoldsItsWidestRow) {
    QStringList titles;
    for (WindowForm *w : mw->windows())
        titles << w->getTitle();
    int lists = 0;
    bool sawAlwaysSaved = false;
    for (int l : {0, 1}) {
        language(l);
        for (const QString &title : titles) {
            if (title == "bootWindow" || title == "upgradingWindow")
                continue;  // screens that leave by themselves or lock the switch
            show(qPrintable(title));
            for (ComboBox *box : mw->getWindow(title)->findChildren<ComboBox *>()) {
                if (!box->isVisible() || box->count() == 0)
                    continue;
                SCOPED_TRACE(QString("%1 %2 language %3").arg(title, box->objectName()).arg(l).toStdString());
                lists++;
                EXPECT_EQ(box->layoutDirection(), Qt::RightToLeft) << "the field keeps its look";
                box->showPopup();
                QAbstractItemView *view = box->view();
                ASSERT_TRUE(gt::waitUntil([&] { return view->isVisible(); }, 2000));
                gt::pump(20);
                EXPECT_TRUE(view->isLeftToRight());
                const int room = view->viewport()->width();
                for (int i = 0; i < box->count(); i++) {
                    QModelIndex index = view->model()->index(i, 0);
                    EXPECT_LE(view->sizeHintForIndex(index).width(), room) << box->itemText(i).toStdString();
                    sawAlwaysSaved |= box->itemText(i) == "Always saved";
                }
                QRect popup = view->window()->geometry();
                QRect screen = mw->geometry();
                EXPECT_GE(popup.left(), screen.left());
                EXPECT_LE(popup.right(), screen.right());
                box->hidePopup();
                ASSERT_TRUE(gt::waitUntil([&] { return !view->isVisible(); }, 2000));
            }
        }
    }
    EXPECT_GT(lists, 20);
    EXPECT_TRUE(sawAlwaysSaved) << "the face settings' save-photos list was opened";
}

// The longest password of each field, drawn: every dot whole, none scrolled
// out, in a size still read as dots.
TEST_F(AsDrawn, PasswordFieldsShowEveryDotOfTheirLongestPassword) {
    struct Field {
        const char *screen, *name;
    } fields[] = {{"InputAdminPassword", "uid"}, {"setupMenuWindow", "password"}};
    for (int l : {0, 1}) {
        language(l);
        for (const Field &f : fields) {
            SCOPED_TRACE(std::string(f.screen) + " language " + std::to_string(l));
            show(f.screen);
            QLineEdit *field = child<QLineEdit>(f.name);
            ASSERT_NE(field, nullptr);
            ASSERT_EQ(field->echoMode(), QLineEdit::Password);
            ASSERT_LE(field->maxLength(), 11);
            field->setText(QString(field->maxLength(), '7'));
            gt::pump(20);
            QStyleOptionFrame opt;
            opt.initFrom(field);
            opt.lineWidth = 0;
            QRect room = field->style()
                             ->subElementRect(QStyle::SE_LineEditContents, &opt, field)
                             .marginsRemoved(field->textMargins());
            int dots = field->fontMetrics().horizontalAdvance(field->displayText());
            EXPECT_EQ(field->displayText().size(), field->maxLength());
            EXPECT_LE(dots + 2 * 2 + 1, room.width()) << "dots " << dots << " in " << room.width();
            EXPECT_GE(QFontInfo(field->font()).pixelSize(), 14);
            field->clear();
        }
    }
}

// The door-open time (1 to 20 s, step 1) from a stored byte: each key
// bounds only its own side.
TEST_F(AsDrawn, DoorOpenStepperStepsFromTheStoredValue) {
    struct Step {
        int stored;
        const char *key;
        int shown;
    } steps[] = {{30, "minusIcon", 29}, {30, "plusIcon", 20}, {10, "minusIcon", 9}, {10, "plusIcon", 11},
                 {20, "plusIcon", 20},  {1, "minusIcon", 1},  {0, "minusIcon", 1},  {0, "plusIcon", 1}};
    for (const Step &s : steps) {
        SCOPED_TRACE(std::to_string(s.stored) + " " + s.key);
        menu[176] = char(s.stored);
        sendMenu();
        show("setupMenuWindow");
        PlusMinusButton *door = child<PlusMinusButton>("doorTime");
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(door->getVal(), s.stored);
        ASSERT_TRUE(onScreen(door, [&] { return tap(door->findChild<LabelButton *>(s.key)); }));
        EXPECT_EQ(door->getVal(), s.shown);
        EXPECT_TRUE(plain(door->findChild<QLabel *>("label")).contains(QString::number(s.shown)));
    }
}

// The distance reading beside its state, whole in its row.
TEST_F(AsDrawn, DistanceReadingShowsWhole) {
    mw->factoryTofTest = true;
    for (int l : {0, 1}) {
        language(l);
        show("f_ioTestWindow");
        deliver(frame(4021, 3, 1, QByteArray("0400 mm")));
        QLabel *label = child<QLabel>("tofResult");
        ASSERT_NE(label, nullptr);
        gt::pump(50);
        EXPECT_EQ(plain(label), "Detected( 0400 mm)");
        QFontMetrics fm(label->font());
        EXPECT_LE(fm.horizontalAdvance(plain(label)), label->contentsRect().width());
        QWidget *top = mw->getActivateWindowForm();
        QRect drawn(label->mapTo(top, QPoint(0, 0)), label->size());
        EXPECT_LE(drawn.right(), 479);
        EXPECT_GE(drawn.left(), 0);
    }
    mw->factoryTofTest = false;
}

// Texts of the screen's language: the customer-number hint and the work
// banner.
TEST_F(AsDrawn, CustomerNumberHintAndWorkBannerAreInTheScreensLanguage) {
    const uint8_t w[16] = {8, 0, 9, 0, 18, 0, 20, 0, 9, 0, 10, 0, 13, 0, 14, 0};
    for (int i = 0; i < 16; i++)
        menu[187 + i] = char(w[i]);
    ASSERT_EQ(board.act({"set-time", "2027-01-06 10:00:00"}), 0);  // a Wednesday
    struct Case {
        int language;
        const char *hint, *out, *fixed, *breakMode;
    } cases[] = {{0, "고객인증번호 11자리 입력", "퇴근 18:00 ~ 20:00", "출근 모드입니다.", "외출 모드입니다."},
                 {1, "11-digit customer number", "Work-out 18:00 ~ 20:00", "Work-in mode", "Break mode"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        language(c.language);
        show("inputSubWindow");
        QLineEdit *uid = child<QLineEdit>("uid");
        EXPECT_EQ(uid->placeholderText(), QString::fromUtf8(c.hint));
        EXPECT_LE(uid->fontMetrics().horizontalAdvance(uid->placeholderText()), uid->width() - 24);
        struct Banner {
            int attMode, workMode;
            const char *text;
        } banners[] = {{0, 2, c.out}, {1, 1, c.fixed}, {0, 3, c.breakMode}};
        for (const Banner &b : banners) {
            menu[171] = char(b.attMode);
            sendMenu();
            show("liveWindow");
            screen<LiveView>("liveWindow")->updateWorkState(b.workMode);
            gt::pump(20);
            QLabel *text = child<QLabel>("noti_text");
            EXPECT_EQ(plain(text), QString::fromUtf8(b.text));
        }
    }
}

// The head guide's strokes, as the picture draws them on the screen, clear
// of the register button in both of its places and of the banner.
TEST_F(AsDrawn, HeadGuideShowsWholeAboveTheRegisterButton) {
    show("liveWindow");
    QLabel *guide = child<QLabel>("guide");
    QWidget *button = child("enrollButton");
    ASSERT_NE(guide, nullptr);
    ASSERT_NE(button, nullptr);
    QWidget *top = mw->getActivateWindowForm();
    auto onTop = [&](QWidget *w) { return QRect(w->mapTo(top, QPoint(0, 0)), w->size()); };
    QImage picture = guide->pixmap(Qt::ReturnByValue).toImage().scaled(guide->size());
    ASSERT_FALSE(picture.isNull());
    const QPoint origin = onTop(guide).topLeft();
    QRect strokes;
    for (int y = 0; y < picture.height(); y++)
        for (int x = 0; x < picture.width(); x++)
            if (qAlpha(picture.pixel(x, y)) > 0)
                strokes |= QRect(origin.x() + x, origin.y() + y, 1, 1);
    ASSERT_TRUE(strokes.isValid());
    EXPECT_GT(strokes.height(), 200) << "a head-sized guide";
    // The button's two places: below the guide, and raised over the banner.
    const QRect down = onTop(button);
    for (int raise : {0, 483 - 393}) {
        QRect at = down.translated(0, -raise);
        EXPECT_FALSE(strokes.intersects(at)) << "button at " << at.y() << ", strokes end at " << strokes.bottom();
    }
    EXPECT_EQ(button->y(), 483);
    QWidget *banner = child("noti_layer");
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(strokes.intersects(onTop(banner)));
}

} // namespace
