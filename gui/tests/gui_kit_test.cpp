// The widget kit's contract, as screen authors rely on it: taps, locks,
// clocks, keypad, scroll end, stepper, fields and the keypad hand-over.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QScroller>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTextDocument>
#include <QVBoxLayout>

#include "combobox.h"
#include "guitest.h"
#include "labelbutton.h"
#include "mainbutton.h"
#include "mainwindow.h"
#include "menubuttondepth2.h"
#include "menubuttondepth3.h"
#include "menubuttondepth3a.h"
#include "plusminusbutton.h"
#include "scrollmenuform.h"
#include "testsupport.h"
#include "textedit.h"
#include "topdepth_2depth.h"
#include "topdepth_3depth.h"
#include "topmenu.h"
#include "touchkeyform.h"
#include "widgetbutton.h"
#include "windowform.h"

namespace {

class GuiKit : public gt::ScreenTest {
  protected:
    GuiKit() { menuAtStart = false; }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenTest::SetUp());
        mw->changeLanguage(0);
        host = hostOver();
        host->setObjectName("host");
        host->setStyleSheet("#host{background : #000000;}");
        host->setAttribute(Qt::WA_StyledBackground, true);
    }
    int clicks() {
        EXPECT_TRUE(peer.sync(mw));
        int n = 0;
        for (const gt::Frame &f : peer.frames())
            n += f.cmd == 5000;
        return n;
    }
    template <class T> T *make() {
        T *w = new T(host);
        w->move(0, 0);
        w->show();
        return w;
    }
    template <class T = QWidget> T *child(QWidget *w, const char *name) {
        T *c = w->findChild<T *>(name);
        EXPECT_TRUE(c) << name;
        return c;
    }
    // A press and a release at points of w (its centre when not given).
    static void tap(QWidget *w, QPoint from = QPoint(-1, -1), QPoint to = QPoint(-1, -1)) {
        if (from.x() < 0)
            from = w->rect().center();
        if (to.x() < 0)
            to = from;
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, to);
    }
    static QString plain(QLabel *l) {
        QTextDocument d;
        d.setHtml(l->text());
        return d.toPlainText();
    }
    QWidget *host = nullptr;
};

TEST_F(GuiKit, WidgetButtonTapsDragsAndItsOwnDisabledFlag) {
    struct {
        const char *name;
        QPoint from, to;
        bool disabled, sound, tap;
    } cases[] = {
        {"still", {100, 100}, {100, 100}, false, true, true},
        {"30 right and 30 up cancel out", {100, 100}, {130, 70}, false, true, true},
        {"exactly 40 down", {100, 60}, {100, 100}, false, true, true},
        {"41 down is a drag", {100, 50}, {100, 91}, false, true, false},
        {"silent", {100, 100}, {100, 100}, false, false, true},
        {"disabled", {100, 100}, {100, 100}, true, true, false},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        WidgetButton *b = make<WidgetButton>();
        b->resize(300, 300);
        b->setDisabled(c.disabled);
        b->setPlaySound(c.sound);
        EXPECT_TRUE(b->isEnabled()) << "the flag is the button's own";
        QSignalSpy press(b, SIGNAL(press())), release(b, SIGNAL(release())), selected(b, SIGNAL(selected()));
        QElapsedTimer t;
        qint64 selectedAt = -1, referenceAt = -1;
        auto stamp = QObject::connect(b, &WidgetButton::selected, b, [&] { selectedAt = t.elapsed(); });
        peer.clear();
        tap(b, c.from, c.to);
        t.start();
        // A plain 150 ms timer from the same moment: a slower board makes both late alike.
        QTimer::singleShot(150, b, [&] { referenceAt = t.elapsed(); });
        EXPECT_EQ(press.count(), c.disabled ? 0 : 1);
        EXPECT_EQ(release.count(), c.disabled ? 0 : 1);
        EXPECT_EQ(selected.count(), 0);
        if (c.tap) {
            ASSERT_TRUE(gt::waitUntil([&] { return selected.count() == 1 && referenceAt >= 0; }, 1000));
            EXPECT_GE(selectedAt, 120);
            EXPECT_NEAR((double)selectedAt, (double)referenceAt, 30.0);
        } else {
            gt::pump(300);
            EXPECT_EQ(selected.count(), 0);
        }
        gt::pump(50);
        EXPECT_EQ(clicks(), c.tap && c.sound ? 1 : 0);
        QObject::disconnect(stamp);
        delete b;
    }
}

TEST_F(GuiKit, OnePressPositionForAllWidgetButtons) {
    WidgetButton *a = make<WidgetButton>();
    WidgetButton *b = make<WidgetButton>();
    a->setGeometry(0, 0, 200, 200);
    b->setGeometry(0, 400, 200, 200);
    QSignalSpy selected(b, SIGNAL(selected()));
    // Pressed on a, released on b at the same spot of the screen: a tap of b.
    QTest::mousePress(a, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, QPoint(100, -300));
    ASSERT_TRUE(gt::waitUntil([&] { return selected.count() == 1; }, 1000));
    // b pressed far from where it is released, after a press on a there.
    QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mousePress(a, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    gt::pump(300);
    EXPECT_EQ(selected.count(), 1) << "the press on a, 400 px away, is the start";
}

// What each row reports for one tap: (own) press, release, selected, clicks.
TEST_F(GuiKit, RowsReportTheirOwnWay) {
    struct Row {
        const char *name;
        std::function<WidgetButton *()> make;
        int press, release, clicks;
    };
    std::vector<Row> rows = {
        {"MenuButtonDepth2", [&] { return make<MenuButtonDepth2>(); }, 1, 0, 1},
        {"MenuButtonDepth3", [&] { return make<MenuButtonDepth3>(); }, 1, 0, 0},
        {"MenuButtonDepth3a", [&] { return make<MenuButtonDepth3a>(); }, 0, 1, 1},
        {"MainButton", [&] { return make<MainButton>(); }, 1, 0, 1},
    };
    for (Row &r : rows) {
        SCOPED_TRACE(r.name);
        WidgetButton *b = r.make();
        EXPECT_EQ(b->objectName(), r.name);
        QSignalSpy press(b, SIGNAL(press())), release(b, SIGNAL(release())), selected(b, SIGNAL(selected()));
        peer.clear();
        QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        if (QString(r.name) == "MenuButtonDepth2") {
            QWidget *layer = child(b, "titleLayout");
            EXPECT_TRUE(layer->styleSheet().contains("#30434C")) << "highlighted while held";
        }
        QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        if (QString(r.name) == "MainButton") {
            EXPECT_EQ(press.count(), 1) << "on the release, before selected";
        }
        ASSERT_TRUE(gt::waitUntil([&] { return selected.count() == 1; }, 1000));
        gt::pump(60);
        EXPECT_EQ(press.count(), r.press);
        EXPECT_EQ(release.count(), r.release);
        EXPECT_EQ(clicks(), r.clicks);
        if (QString(r.name) == "MenuButtonDepth2") {
            EXPECT_FALSE(child(b, "titleLayout")->styleSheet().contains("#30434C"));
        }
        delete b;
    }
}

TEST_F(GuiKit, RowSpecialCases) {
    // A settings row disabled for Qt selects nothing.
    MenuButtonDepth3 *row = make<MenuButtonDepth3>();
    QSignalSpy rowPress(row, SIGNAL(press()));
    row->setEnabled(false);
    QMetaObject::invokeMethod(row, "selected");
    EXPECT_EQ(rowPress.count(), 0);
    row->setEnabled(true);
    QMetaObject::invokeMethod(row, "selected");
    EXPECT_EQ(rowPress.count(), 1);
    // Its controls by position; past the end: null.
    QLabel *first = new QLabel("a"), *second = new QLabel("b");
    row->addCustomWidget(first);
    row->addCustomWidget(second);
    EXPECT_EQ(row->getCustomWidget(0), first);
    EXPECT_EQ(row->getCustomWidget(1), second);
    EXPECT_EQ(row->getCustomWidget(2), nullptr);
    EXPECT_EQ(row->getCustomWidget(-1), nullptr);

    // The delete icon of a row clicks and reports; the row's press never comes.
    MenuButtonDepth3a *del = make<MenuButtonDepth3a>();
    QSignalSpy delPress(del, SIGNAL(press())), deleted(del, SIGNAL(pressDeleteBtn()));
    peer.clear();
    tap(del->icon_delete);
    ASSERT_TRUE(gt::waitUntil([&] { return deleted.count() == 1; }, 1000));
    gt::pump(60);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(delPress.count(), 0);

    // The main button's own disabled flag changes only the look.
    MainButton *mb = make<MainButton>();
    mb->setNormalStyleSheet("background : #000001;");
    mb->setDisableStyleSheet("background : #000002;");
    mb->setDisabled(true);
    mb->hide();
    mb->show();
    EXPECT_EQ(mb->styleSheet(), "background : #000002;");
    EXPECT_TRUE(mb->icon->pixmap(Qt::ReturnByValue).isNull()) << "no icon paths, no picture";
    QSignalSpy mbPress(mb, SIGNAL(press())), mbSelected(mb, SIGNAL(selected()));
    tap(mb);
    ASSERT_TRUE(gt::waitUntil([&] { return mbSelected.count() == 1; }, 1000));
    EXPECT_EQ(mbPress.count(), 1);
}

TEST_F(GuiKit, TopMenuLocksTheBackButtonFor350ms) {
    TopMenu *bar = make<TopMenu>();
    EXPECT_EQ(bar->size(), QSize(480, 100));
    WidgetButton *left = child<WidgetButton>(bar, "leftButton");
    WidgetButton *clock = child<WidgetButton>(bar, "factory");
    EXPECT_FALSE(left->isVisible()) << "hidden until a screen shows it";
    // The clock is set as the bar shows, never its designer text.
    EXPECT_NE(child<QLabel>(bar, "label")->text(), "TextLabel");
    bar->setLeftButtonVisible(true);
    QSignalSpy back(bar, SIGNAL(leftButtonTouch())), date(bar, SIGNAL(dateLabelTouch()));

    tap(left);
    gt::pump(30);
    tap(left);
    ASSERT_TRUE(gt::waitUntil([&] { return back.count() == 1; }, 1000));
    gt::pump(250);
    EXPECT_EQ(back.count(), 1) << "the second tap fell into the lock";
    // A show clears the lock at once.
    gt::pump(50);
    tap(left);
    // Reported, so its lock is on now.
    ASSERT_TRUE(gt::waitUntil([&] { return back.count() == 2; }, 1000)) << back.count();
    bar->hide();
    bar->show();
    tap(left);
    ASSERT_TRUE(gt::waitUntil([&] { return back.count() == 3; }, 1000)) << back.count();
    // After 350 ms the lock has ended by itself.
    gt::pump(400);
    tap(left);
    ASSERT_TRUE(gt::waitUntil([&] { return back.count() == 4; }, 1000));

    // The clock area is not locked.
    tap(clock);
    gt::pump(20);
    tap(clock);
    ASSERT_TRUE(gt::waitUntil([&] { return date.count() == 2; }, 1000));
}

TEST_F(GuiKit, DepthBarsShareOneSecondLockPerBar) {
    TopDepth_2depth *two = make<TopDepth_2depth>();
    EXPECT_EQ(two->size(), QSize(480, 73));
    WidgetButton *action = child<WidgetButton>(two, "btn_layout");
    EXPECT_FALSE(action->isVisible());
    two->setBtnVisible(true);
    EXPECT_TRUE(action->isVisible());
    QSignalSpy pressed(two, SIGNAL(pressBtn()));
    tap(action);
    ASSERT_TRUE(gt::waitUntil([&] { return pressed.count() == 1; }, 1000));
    tap(action);
    gt::pump(400);
    EXPECT_EQ(pressed.count(), 1);
    two->hide();
    two->show();
    tap(action);
    ASSERT_TRUE(gt::waitUntil([&] { return pressed.count() == 2; }, 1000));

    TopDepth_3depth *three = make<TopDepth_3depth>();
    three->move(0, 100);
    EXPECT_EQ(three->size(), QSize(505, 73));
    WidgetButton *b0 = child<WidgetButton>(three, "btn0_layout");
    WidgetButton *b1 = child<WidgetButton>(three, "btn1_layout");
    EXPECT_TRUE(b0->isVisible());
    EXPECT_TRUE(b1->isVisible());
    EXPECT_TRUE(child(three, "divide_layout")->isVisible());
    QSignalSpy p1(three, SIGNAL(pressBtn1())), p2(three, SIGNAL(pressBtn2()));
    QElapsedTimer t;
    tap(b0);
    t.start();
    ASSERT_TRUE(gt::waitUntil([&] { return p1.count() == 1; }, 1000));
    tap(b1);
    gt::pump(500);
    EXPECT_EQ(p2.count(), 0) << "the other button shares the lock";
    ASSERT_TRUE(gt::waitUntil([&] { return t.elapsed() > 1200; }, 2000));
    tap(b1);
    ASSERT_TRUE(gt::waitUntil([&] { return p2.count() == 1; }, 1000));
    EXPECT_EQ(p1.count(), 1);
}

TEST_F(GuiKit, ClockShowsTheTerminalsTimeInTheLanguagesOrder) {
    ASSERT_EQ(board.act({"set-time", "2031-07-04 08:09:10"}), 0);
    uint8_t menu[380] = {0};
    struct {
        uint8_t language;
        const char *expected;
    } cases[] = {{0, "08:09 2031-07-04"}, {1, "08:09 04-07-2031"}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.language);
        menu[155] = c.language;
        mw->SetGuiMenu(menu);
        TopMenu *bar = make<TopMenu>();
        QLabel *label = child<QLabel>(bar, "label");
        // The first tick comes a second after the bar is made; a loaded host
        // can hold it back.
        ASSERT_TRUE(gt::waitUntil([&] { return plain(label) != "TextLabel"; }, 15000));
        EXPECT_EQ(plain(label).toStdString(), c.expected);
        delete bar;
    }
    // A language file without the entry leaves the clock empty.
    QString ko = QString::fromStdString(board.path("/ktr1/script/ko.json"));
    QFile f(ko);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    f.close();
    text.replace("\"Time_Form\"", "\"Time_Form_Gone\"");
    ASSERT_TRUE(tt::writeFile(ko.toStdString(), text.toStdString()));
    mw->changeLanguage(0);
    TopMenu *bar = make<TopMenu>();
    QLabel *label = child<QLabel>(bar, "label");
    ASSERT_TRUE(gt::waitUntil([&] { return label->text() != "TextLabel"; }, 15000));
    EXPECT_EQ(plain(label), "");
}

class GuiKeypad : public GuiKit {
  protected:
    void SetUp() override {
        GuiKit::SetUp();
        field = new TextEdit(host);
        field->setGeometry(20, 100, 440, 60);
        field->show();
        field->setFocus();
        ASSERT_TRUE(gt::waitUntil([&] { return QApplication::focusWidget() == field; }, 2000));
        pad = mw->getTouchKey();
        ASSERT_TRUE(pad->isVisible()) << "the focused field opened it";
    }
    // Taps the key that shows `text` and waits for its selection.
    void press(const QString &text) {
        LabelButton *k = nullptr;
        for (int i = 0; i < 12; i++)
            if (pad->key(i)->text() == text)
                k = pad->key(i);
        ASSERT_TRUE(k) << qPrintable(text);
        QSignalSpy sel(k, SIGNAL(selected()));
        tap(k);
        ASSERT_TRUE(gt::waitUntil([&] { return sel.count() == 1; }, 1000));
        gt::pump(5);
    }
    void presses(const QStringList &keys) {
        for (const QString &k : keys)
            press(k);
    }
    TextEdit *field = nullptr;
    TouchKeyForm *pad = nullptr;
};

TEST_F(GuiKeypad, DigitsOnEveryShowAndLettersStepWithinTheirKey) {
    EXPECT_EQ(pad->objectName(), "TouchKeyForm");
    EXPECT_EQ(pad->geometry(), QRect(0, 478, 480, 322));
    QStringList digits;
    for (int i = 0; i < 12; i++)
        digits << pad->key(i)->text();
    EXPECT_EQ(digits, QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "ENG", "0", "BCK"}));
    struct {
        const char *name;
        QStringList keys;
        const char *text;
    } cases[] = {
        {"ABC x3", {"ENG", "ABC", "ABC", "ABC"}, "C"},
        {"ABC x4", {"ENG", "ABC", "ABC", "ABC", "ABC"}, "A"},
        {"ABC DEF", {"ENG", "ABC", "DEF"}, "AD"},
        {"VW x3", {"ENG", "VW", "VW", "VW"}, "V"},
        {"digits", {"1", "2", "0"}, "120"},
        {"BCK removes one", {"4", "5", "BCK"}, "4"},
        {"012 ends a composition", {"ENG", "ABC", "012", "ENG", "ABC"}, "AA"},
        {"OK ends a composition", {"ENG", "ABC", "OK", "ABC", "ABC"}, "AB"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        field->clear();
        mw->showTouchKey();
        EXPECT_EQ(pad->key(0)->text(), "1") << "each showing starts with the digits";
        presses(c.keys);
        ASSERT_TRUE(gt::waitUntil([&] { return field->text() == c.text; }, 1000)) << qPrintable(field->text());
    }
    // The switch keys change every key's text.
    mw->showTouchKey();
    press("ENG");
    EXPECT_EQ(pad->key(9)->text(), "012");
    EXPECT_EQ(pad->key(11)->text(), "BCK");
    press("012");
    EXPECT_EQ(pad->key(9)->text(), "ENG");
}

TEST_F(GuiKeypad, ACompositionEndsAfter2500ms) {
    presses({"ENG", "ABC"});
    gt::pump(2600);
    press("ABC");
    EXPECT_EQ(field->text(), "AA");
}

TEST_F(GuiKeypad, WritesOnlyIntoAFocusedTextEdit) {
    QLineEdit *plainEdit = new QLineEdit(host);
    plainEdit->setGeometry(20, 200, 440, 60);
    plainEdit->show();
    plainEdit->setFocus();
    ASSERT_TRUE(gt::waitUntil([&] { return QApplication::focusWidget() == plainEdit; }, 2000));
    mw->showTouchKey();
    presses({"1", "BCK", "ENG", "ABC"});
    gt::pump(50);
    EXPECT_EQ(plainEdit->text(), "");
    EXPECT_EQ(field->text(), "");
}

TEST_F(GuiKit, FieldDisabledLooksOnlyAndOpensNoKeypad) {
    TextEdit *field = new TextEdit(host);
    field->setGeometry(20, 100, 440, 60);
    field->setDisabled(true);
    field->show();
    EXPECT_TRUE(field->isEnabled());
    EXPECT_FALSE(field->isReadOnly());
    EXPECT_TRUE(field->styleSheet().contains("#808591"));
    field->setFocus();
    ASSERT_TRUE(gt::waitUntil([&] { return field->hasFocus(); }, 2000));
    gt::pump(50);
    EXPECT_FALSE(mw->getTouchKey()->isVisible()) << "screens open no keypad for it";
    QTest::keyClicks(field, "12");
    EXPECT_EQ(field->text(), "12") << "still editable";
    // The keypad, if shown anyway, still types into it.
    mw->showTouchKey();
    tap(mw->getTouchKey()->key(2));
    ASSERT_TRUE(gt::waitUntil([&] { return field->text() == "123"; }, 1000));
    field->setDisabled(false);
    EXPECT_TRUE(field->styleSheet().contains("#ffffff"));
}

// A screen-like page: rows in a scroll form, a field near the bottom.
TEST_F(GuiKit, KeypadHandOverMakesRoomAndTakesItBack) {
    ScrollMenuForm *form = make<ScrollMenuForm>();
    form->setGeometry(0, 100, 480, 700);
    QVBoxLayout *rows = new QVBoxLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 5; i++) {
        MenuButtonDepth3 *row = new MenuButtonDepth3;
        row->setMinimumHeight(106);
        row->setTitle(QString("row %1").arg(i));
        rows->addWidget(row);
    }
    TextEdit *field = new TextEdit;
    field->setMinimumHeight(60);
    field->setOptKey("+-");
    rows->addWidget(field);
    TextEdit *spare = new TextEdit;
    rows->addWidget(spare);
    QLineEdit *other = new QLineEdit;
    rows->addWidget(other);
    form->setMenuLayout(rows);
    gt::pump(50);
    const int before = form->height();

    tap(field, QPoint(10, 10));
    field->setFocus();
    ASSERT_TRUE(gt::waitUntil([&] { return mw->getTouchKey()->isVisible(); }, 2000));
    ASSERT_TRUE(gt::waitUntil([&] { return form->height() == before - 322; }, 1000)) << form->height();
    QWidget *viewport = form->scrollArea()->viewport();
    ASSERT_TRUE(gt::waitUntil(
        [&] {
            QRect r(field->mapTo(viewport, QPoint(0, 0)), field->size());
            return viewport->rect().contains(r);
        },
        1000))
        << "the field is in view above the keypad: " << field->mapTo(viewport, QPoint(0, 0)).y() << " in "
        << viewport->height();
    gt::screenshot(mw, "kit_keypad_handover");
    spare->hide();
    gt::pump(20);
    EXPECT_TRUE(mw->getTouchKey()->isVisible()) << "another field going leaves the keypad";
    EXPECT_EQ(form->height(), before - 322);

    other->setFocus();
    ASSERT_TRUE(gt::waitUntil([&] { return !mw->getTouchKey()->isVisible(); }, 1000));
    ASSERT_TRUE(gt::waitUntil([&] { return form->height() == before; }, 1000)) << form->height();
}

TEST_F(GuiKit, ScrollEndAsksForTheNextPageOncePerListHeight) {
    ScrollMenuForm *form = make<ScrollMenuForm>();
    form->setGeometry(0, 0, 480, 600);
    QVBoxLayout *rows = new QVBoxLayout;
    auto addRows = [&](int n) {
        for (int i = 0; i < n; i++) {
            QLabel *l = new QLabel(QString("row %1").arg(rows->count()));
            l->setFixedHeight(100);
            rows->addWidget(l);
        }
    };
    addRows(10);
    form->setMenuLayout(rows);
    QScrollBar *bar = form->verticalScrollBar();
    // Laid out: ten rows of 100 px under a 600 px view.
    ASSERT_TRUE(gt::waitUntil([&] { return bar->maximum() >= 400; }, 3000)) << bar->maximum();
    QSignalSpy next(form, SIGNAL(callNextPage()));
    // The scroller's own scroll events, as a finger's drag sends them.
    auto scrollTo = [&](int y) {
        for (auto state : {QScrollEvent::ScrollUpdated, QScrollEvent::ScrollFinished}) {
            QScrollEvent e(QPointF(0, y), QPointF(0, 0), state);
            QApplication::sendEvent(form->scrollArea(), &e);
        }
    };
    scrollTo(300);
    EXPECT_EQ(next.count(), 0) << "not yet at the end";
    scrollTo(bar->maximum());
    EXPECT_EQ(next.count(), 1);
    scrollTo(0);
    scrollTo(bar->maximum());
    EXPECT_EQ(next.count(), 1) << "the same list's end again";
    const int shorter = bar->maximum();
    addRows(3);
    ASSERT_TRUE(gt::waitUntil([&] { return bar->maximum() >= shorter + 300; }, 3000)) << bar->maximum();
    scrollTo(bar->maximum());
    EXPECT_EQ(next.count(), 2) << "rows were added";

    // Another form with a list of the same height asks too.
    ScrollMenuForm *other = make<ScrollMenuForm>();
    other->setGeometry(0, 0, 480, 600);
    QVBoxLayout *otherRows = new QVBoxLayout;
    for (int i = 0; i < 13; i++) {
        QLabel *l = new QLabel("x");
        l->setFixedHeight(100);
        otherRows->addWidget(l);
    }
    other->setMenuLayout(otherRows);
    ASSERT_TRUE(gt::waitUntil([&] { return other->verticalScrollBar()->maximum() >= 700; }, 3000));
    QSignalSpy otherNext(other, SIGNAL(callNextPage()));
    for (auto state : {QScrollEvent::ScrollUpdated, QScrollEvent::ScrollFinished}) {
        QScrollEvent e(QPointF(0, other->verticalScrollBar()->maximum()), QPointF(0, 0), state);
        QApplication::sendEvent(other->scrollArea(), &e);
    }
    EXPECT_EQ(otherNext.count(), 1);

    // Every show starts at the top and asks again at the end.
    EXPECT_GT(bar->value(), 0);
    form->hide();
    form->show();
    EXPECT_EQ(bar->value(), 0);
    scrollTo(bar->maximum());
    EXPECT_EQ(next.count(), 3);
}

TEST_F(GuiKit, StepperReportsChangesAndStaysWithinItsLimits) {
    PlusMinusButton *s = make<PlusMinusButton>();
    EXPECT_EQ(s->objectName(), "PlusMinusButton");
    QSignalSpy changed(s, SIGNAL(changeVal(int)));
    EXPECT_EQ(s->getVal(), 100);
    ScriptHandler::Script entry;
    entry.script = "%1%";
    entry.height = 120;
    entry.size = 28;
    s->setScriptForm(entry);
    QLabel *label = child<QLabel>(s, "label");
    s->setVal(40);
    EXPECT_EQ(plain(label), "40%");
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.takeFirst().at(0).toInt(), 40);
    s->setVal(40);
    EXPECT_EQ(changed.count(), 0);

    struct {
        int value, min, max, unit;
        const char *button;
        int expected;
    } steps[] = {
        {5, 0, 100, 10, "minusIcon", 0}, {0, 0, 100, 10, "minusIcon", 0},    {95, 0, 100, 10, "plusIcon", 100},
        {100, 0, 100, 10, "plusIcon", 100}, {50, 0, 100, 10, "plusIcon", 60}, {50, 0, 100, 10, "minusIcon", 40},
    };
    for (auto &c : steps) {
        SCOPED_TRACE(std::to_string(c.value) + " " + c.button);
        s->setMinVal(c.min);
        s->setMaxVal(c.max);
        s->setUnitSize(c.unit);
        s->setVal(c.value);
        changed.clear();
        LabelButton *b = child<LabelButton>(s, c.button);
        QSignalSpy sel(b, SIGNAL(selected()));
        tap(b);
        ASSERT_TRUE(gt::waitUntil([&] { return sel.count() == 1; }, 1000));
        EXPECT_EQ(s->getVal(), c.expected);
        EXPECT_EQ(changed.count(), c.expected == c.value ? 0 : 1) << "one step per tap, a report only on a change";
    }
    // A template without a placeholder is shown as it is.
    entry.script = "fixed";
    s->setScriptForm(entry);
    s->setVal(7);
    EXPECT_EQ(plain(label), "fixed");
}

TEST_F(GuiKit, ComboBoxIndexFollowsItsItems) {
    ComboBox *box = make<ComboBox>();
    EXPECT_EQ(box->layoutDirection(), Qt::RightToLeft);
    QSignalSpy index(box, SIGNAL(currentIndexChanged(int)));
    box->addItem("a");
    ASSERT_EQ(index.count(), 1);
    EXPECT_EQ(index.takeFirst().at(0).toInt(), 0);
    box->addItem("b");
    EXPECT_EQ(index.count(), 0);
    box->clear();
    ASSERT_EQ(index.count(), 1);
    EXPECT_EQ(index.takeFirst().at(0).toInt(), -1);
}

// A screen switch shows the new screen before it hides the old one, and what
// they send in their show and hide goes out in that order.
TEST_F(GuiKit, ChangeWindowShowsTheNewScreenBeforeItHidesTheOld) {
    mw->changeWindow("setupMenuWindow");
    struct Watch : QObject {
        MainWindow *mw;
        QStringList seen;
        bool eventFilter(QObject *o, QEvent *e) override {
            WindowForm *w = qobject_cast<WindowForm *>(o);
            if (w && (e->type() == QEvent::Show || e->type() == QEvent::Hide)) {
                bool show = e->type() == QEvent::Show;
                seen << (show ? "show " : "hide ") + w->getTitle();
                mw->SendCommand(1990, show ? 1 : 2, 0);
            }
            return false;
        }
    } watch;
    watch.mw = mw;
    mw->getWindow("setupMenuWindow")->installEventFilter(&watch);
    mw->getWindow("enviWindow")->installEventFilter(&watch);
    gt::pump(100);  // the frames of the standby screen's hide
    // and the setup menu's counter request
    ASSERT_TRUE(gt::waitUntil([&] { return peer.bytes().contains(gt::frame(1933)); }, 2000));
    peer.clear();
    mw->changeWindow("enviWindow");
    EXPECT_EQ(watch.seen, QStringList({"show enviWindow", "hide setupMenuWindow"}));
    ASSERT_TRUE(gt::waitUntil([&] { return peer.answers().size() >= 2; }, 1000));
    std::vector<gt::Frame> f = peer.answers();
    EXPECT_EQ(f[0].cmd, 1990);
    EXPECT_EQ(f[0].p1, 1);
    EXPECT_EQ(f[1].p1, 2);
}

// Without the pictures every widget still builds and works; the places stay empty.
TEST_F(GuiKit, MissingPicturesLeaveEmptyPlaces) {
    QDir(QString::fromStdString(board.path("/usr/img/ktr/resources/icons"))).removeRecursively();
    for (const char *f : {"left_arrow.png", "trash_icon.png", "minus_icon.png", "plus_icon.png"})
        QFile::remove(QString::fromStdString(board.path(std::string("/ktr1/image/") + f)));
    MenuButtonDepth2 *row = make<MenuButtonDepth2>();
    row->setVisibleArrowIcon(true);
    EXPECT_TRUE(row->icon->pixmap(Qt::ReturnByValue).isNull());
    TopMenu *bar = make<TopMenu>();
    bar->setLeftButtonImage("/ktr1/image/left_arrow.png");
    EXPECT_TRUE(child<QLabel>(bar, "leftButtonIcon")->pixmap(Qt::ReturnByValue).isNull());
    MenuButtonDepth3a *del = make<MenuButtonDepth3a>();
    QSignalSpy deleted(del, SIGNAL(pressDeleteBtn()));
    tap(del->icon_delete);
    ASSERT_TRUE(gt::waitUntil([&] { return deleted.count() == 1; }, 1000));
    PlusMinusButton *s = make<PlusMinusButton>();
    QSignalSpy changed(s, SIGNAL(changeVal(int)));
    tap(child<LabelButton>(s, "minusIcon"));
    ASSERT_TRUE(gt::waitUntil([&] { return changed.count() == 1; }, 1000));
    EXPECT_EQ(s->getVal(), 90);
    mw->showTouchKey();
    EXPECT_TRUE(mw->getTouchKey()->isVisible());
}

// A finger drag through the scroller, as on the terminal: the list moves and
// its end asks for the next page once.
TEST_F(GuiKit, ADragToTheEndAsksForTheNextPage) {
    ScrollMenuForm *form = make<ScrollMenuForm>();
    form->setGeometry(0, 0, 480, 600);
    QVBoxLayout *rows = new QVBoxLayout;
    for (int i = 0; i < 8; i++) {
        MenuButtonDepth2 *r = new MenuButtonDepth2;
        r->setTitle(QString("row %1").arg(i));
        rows->addWidget(r);
    }
    form->setMenuLayout(rows);
    ASSERT_TRUE(gt::waitUntil([&] { return form->verticalScrollBar()->maximum() > 0; }, 3000)) << "laid out";
    QSignalSpy next(form, SIGNAL(callNextPage()));
    QWidget *viewport = form->scrollArea()->viewport();
    auto at = [&](QPoint p) { return viewport->childAt(p) ? viewport->childAt(p) : viewport; };
    auto drag = [&] {
        QPoint p(240, 550);
        QWidget *w = at(p);
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, w->mapFrom(viewport, p));
        for (int i = 0; i < 25; i++) {
            p.ry() -= 20;
            w = at(p);
            QMouseEvent move(QEvent::MouseMove, w->mapFrom(viewport, p), viewport->mapToGlobal(p), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(w, &move);
            gt::pump(15);
        }
        w = at(p);
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, w->mapFrom(viewport, p));
        gt::waitUntil([&] { return QScroller::scroller(form->scrollArea())->state() == QScroller::Inactive; }, 3000);
    };
    drag();
    EXPECT_GT(form->verticalScrollBar()->value(), 0) << "the drag moved the list";
    for (int i = 0; i < 3 && form->verticalScrollBar()->value() < form->verticalScrollBar()->maximum(); i++)
        drag();
    ASSERT_EQ(form->verticalScrollBar()->value(), form->verticalScrollBar()->maximum());
    EXPECT_EQ(next.count(), 1);
    drag();
    EXPECT_EQ(next.count(), 1) << "the same end again";
}

} // namespace
