// Touch widgets and the popup: tap timing, drags, auto-repeat, the toggle and
// the popup's closing.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "dialogform.h"
#include "guitest.h"
#include "labelbutton.h"
#include "menuaniform.h"
#include "mainwindow.h"
#include "testsupport.h"
#include "togglebutton.h"

namespace {

class GuiWidgets : public gt::ScreenTest {
  protected:
    GuiWidgets() {
        menuAtStart = false;
        rebootMark = false;
    }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenTest::SetUp());
        host = hostOver();
    }
    int clicks() {
        int n = 0;
        for (const gt::Frame &f : peer.frames())
            n += f.cmd == 5000;
        return n;
    }
    QWidget *host = nullptr;
};

// A press at one point and a release at another (positions in the button).
struct Gesture {
    const char *name;
    QPoint from, to;
    bool tap;
};

TEST_F(GuiWidgets, TapSelects150msAfterReleaseAndADragSelectsNothing) {
    std::vector<Gesture> gestures = {
        {"still", {100, 100}, {100, 100}, true},
        {"right and up cancel out", {100, 100}, {130, 70}, true},
        {"exactly 40 down", {100, 60}, {100, 100}, true},
        {"41 down", {100, 50}, {100, 91}, false},
        {"50 left", {150, 100}, {100, 100}, false},
        {"diagonal 25 + 25", {100, 100}, {75, 75}, false},
    };
    for (const Gesture &g : gestures) {
        SCOPED_TRACE(g.name);
        LabelButton *b = new LabelButton(host);
        b->setGeometry(0, 0, 300, 300);
        b->show();
        QSignalSpy selected(b, SIGNAL(selected()));
        QSignalSpy press(b, SIGNAL(press()));
        QSignalSpy release(b, SIGNAL(release()));
        peer.clear();
        QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, g.from);
        QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, g.to);
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(press.count(), 1);
        EXPECT_EQ(release.count(), 1);
        EXPECT_EQ(selected.count(), 0) << "selected comes later, not with the release";
        if (g.tap) {
            ASSERT_TRUE(gt::waitUntil([&] { return selected.count() == 1; }, 1000));
            EXPECT_GE(t.elapsed(), 140);
            EXPECT_LT(t.elapsed(), 600);
            ASSERT_TRUE(gt::waitUntil([&] { return clicks() == 1; }, 1000));
        } else {
            gt::pump(400);
            EXPECT_EQ(selected.count(), 0);
            EXPECT_EQ(clicks(), 0);
        }
        delete b;
    }
}

TEST_F(GuiWidgets, SilentButtonSendsNoClick) {
    LabelButton *b = new LabelButton(host);
    b->setGeometry(0, 0, 100, 100);
    b->show();
    b->setPlaySound(false);
    QSignalSpy selected(b, SIGNAL(selected()));
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    ASSERT_TRUE(gt::waitUntil([&] { return selected.count() == 1; }, 1000));
    gt::pump(200);
    EXPECT_EQ(clicks(), 0);
}

TEST_F(GuiWidgets, HeldButtonRepeatsEvery500msThenFaster) {
    LabelButton *b = new LabelButton(host);
    b->setGeometry(0, 0, 100, 100);
    b->show();
    std::vector<qint64> at;
    QElapsedTimer t;
    QObject::connect(b, &LabelButton::isPressed, [&] { at.push_back(t.elapsed()); });
    QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    t.start();
    gt::waitUntil([&] { return at.size() >= 9; }, 6000);
    QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    size_t n = at.size();
    ASSERT_GE(n, 9u);
    // Seven repeats 500 ms apart, then 150 ms apart.
    for (size_t i = 1; i < 7; i++)
        EXPECT_NEAR(at[i] - at[i - 1], 500, 120) << "repeat " << i;
    EXPECT_NEAR(at[0], 500, 120);
    EXPECT_NEAR(at[7] - at[6], 150, 80);
    EXPECT_NEAR(at[8] - at[7], 150, 80);
    gt::pump(700);
    EXPECT_EQ(at.size(), n) << "no repeat after the release";

    // A short tap gives no repeat.
    at.clear();
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    gt::pump(700);
    EXPECT_TRUE(at.empty());
}

TEST_F(GuiWidgets, ToggleReportsItsSide) {
    ToggleButton *tb = new ToggleButton(host);
    tb->setGeometry(0, 0, 212, 60);
    tb->show();
    tb->setLeftText("Off");
    tb->setRightText("On");
    QSignalSpy changed(tb, SIGNAL(valueChanged(int)));
    EXPECT_EQ(tb->getPressedButton(), 0);
    tb->setPressedButton(2);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.takeFirst().at(0).toInt(), 2);
    EXPECT_EQ(tb->getPressedButton(), 2);
    tb->setPressedButton(2);
    EXPECT_EQ(changed.count(), 1) << "the same side reports again";
    changed.clear();

    QTest::mouseClick(tb->left, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(gt::waitUntil([&] { return changed.count() == 1; }, 1000));
    EXPECT_EQ(changed.takeFirst().at(0).toInt(), 0);
    EXPECT_EQ(tb->left->text(), "Off");
    EXPECT_EQ(tb->right->text(), "On");

    // A disabled toggle ignores taps and clicks no sound, but its owner may set it.
    tb->setDisabled(true);
    EXPECT_EQ(changed.count(), 1);
    changed.clear();
    peer.clear();
    QTest::mouseClick(tb->right, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    gt::pump(400);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(tb->getPressedButton(), 0);
    EXPECT_EQ(clicks(), 0);
    tb->setPressedButton(1);
    EXPECT_EQ(tb->getPressedButton(), 1);
    EXPECT_EQ(tb->right->text(), "On");
}

TEST_F(GuiWidgets, PopupClosesItselfAndFreesItself) {
    QPointer<DialogForm> p = new DialogForm(host, 1000);
    QElapsedTimer t;
    p->show();
    t.start();
    ASSERT_TRUE(p->isVisible());
    gt::pump(800);
    EXPECT_TRUE(p && p->isVisible());
    ASSERT_TRUE(gt::waitUntil([&] { return p.isNull(); }, 3000)) << "not freed after closing";
    EXPECT_GE(t.elapsed(), 1300);  // time-out plus the 350 ms close delay

    // No auto-close: it stays until a button is touched.
    QPointer<DialogForm> q = new DialogForm(host, 0);
    q->setButtonType(DialogForm::ButtonConfirm | DialogForm::ButtonCancel);
    q->show();
    gt::pump(1500);
    EXPECT_TRUE(q && q->isVisible());
    EXPECT_TRUE(q->confirmButton->isVisible());
    EXPECT_TRUE(q->cancelButton->isVisible());
    EXPECT_LT(q->confirmButton->x(), q->cancelButton->x());
    delete q;
}

// How a modal popup ends and with what result.
struct CloseCase {
    const char *name;
    int how;  // 0 confirm, 1 cancel, 2 time-out, 3 screen change
    int result;
};

TEST_F(GuiWidgets, ModalPopupEndsAcceptedOnlyByConfirm) {
    std::vector<CloseCase> cases = {
        {"confirm", 0, QDialog::Accepted},
        {"cancel", 1, QDialog::Rejected},
        {"time-out", 2, QDialog::Rejected},
        {"screen change", 3, QDialog::Rejected},
    };
    for (const CloseCase &c : cases) {
        SCOPED_TRACE(c.name);
        mw->changeWindow("stayWindow");
        DialogForm *p = new DialogForm(host, c.how == 2 ? 500 : 0);
        p->setButtonType(DialogForm::ButtonConfirm | DialogForm::ButtonCancel);
        p->checkWindowChange(c.how == 3);
        QElapsedTimer t;
        int result = -1;
        qint64 closedAt = -1;
        QTimer::singleShot(300, [&] {
            t.start();
            if (c.how == 0)
                QTest::mouseClick(p->confirmButton, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            else if (c.how == 1)
                QTest::mouseClick(p->cancelButton, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            else if (c.how == 3)
                mw->changeWindow("liveWindow");
        });
        QObject::connect(p, &QDialog::finished, [&] { closedAt = t.elapsed(); });
        QTimer::singleShot(0, [&] { t.start(); });
        result = p->exec();
        EXPECT_EQ(result, c.result);
        if (c.how == 0 || c.how == 1) {
            EXPECT_GE(closedAt, 150 + 350 - 20);  // the tap's 150 ms, then 350 ms
        }
    }
}

TEST_F(GuiWidgets, HideOnlyPopupKeepsItsMessage) {
    QPointer<DialogForm> p = new DialogForm(host, 300);
    p->setHideOnly(true);
    p->setButtonType(DialogForm::ButtonType(DialogForm::ButtonConfirm));
    p->setInfoText("kept");
    p->show();
    ASSERT_TRUE(gt::waitUntil([&] { return p && !p->isVisible(); }, 2000));
    gt::pump(300);
    ASSERT_FALSE(p.isNull());
    p->show();
    EXPECT_EQ(p->infoText->text(), "kept");
    EXPECT_TRUE(p->confirmButton->isVisible());
    delete p;
}

// Roads by which a shown popup can be closed besides its own buttons.
struct OtherClose {
    const char *name;
    std::function<void(DialogForm *)> close;
};

TEST_F(GuiWidgets, HideOnlyPopupOutlivesEveryWayOfClosing) {
    std::vector<OtherClose> ways = {
        {"escape key", [](DialogForm *p) { QTest::keyClick(p, Qt::Key_Escape); }},
        {"window close", [](DialogForm *p) { p->close(); }},
        {"reject", [](DialogForm *p) { p->reject(); }},
    };
    for (const OtherClose &w : ways) {
        SCOPED_TRACE(w.name);
        // The shared popup of the main window is used again after it closed.
        QPointer<DialogForm> shared = mw->getPopupForm();
        shared->show();
        w.close(shared);
        // Deferred deletions run here although the test closes outside an event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gt::pump(100);
        ASSERT_FALSE(shared.isNull());
        EXPECT_FALSE(shared->isVisible());
        shared->setTimer(1);
        shared->show();
        EXPECT_TRUE(shared->isVisible());
        shared->hide();

        QPointer<DialogForm> once = new DialogForm(host, 0);
        once->show();
        w.close(once);
        EXPECT_TRUE(gt::waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return once.isNull();
        }, 2000)) << "a one-message popup is freed";
    }
}

TEST_F(GuiWidgets, ButtonRowFollowsTheButtonType) {
    struct {
        int flags;
        bool row, confirm, cancel;
    } cases[] = {{0x0, true, false, false}, {0x1, false, false, false}, {0x10, true, true, false},
                 {0x100, true, false, true}, {0x110, true, true, true}, {0x111, false, true, true}};
    DialogForm *p = new DialogForm(host, 0);
    p->setHideOnly(true);
    p->show();
    for (auto &c : cases) {
        SCOPED_TRACE(c.flags);
        p->setButtonType(DialogForm::ButtonType(c.flags));
        gt::pump(20);
        EXPECT_EQ(p->findChild<QWidget *>("buttonWidget")->isVisible(), c.row);
        EXPECT_EQ(!p->confirmButton->isHidden(), c.confirm);
        EXPECT_EQ(!p->cancelButton->isHidden(), c.cancel);
    }
    delete p;
}

TEST_F(GuiWidgets, SlidingBarReachesTheParentWidth) {
    struct {
        int width, fullAt, endAt;
    } cases[] = {{480, 16, 18}, {470, 16, 17}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.width);
        QWidget parent;
        parent.resize(c.width, 60);
        MenuAniForm bar(&parent);
        QSignalSpy ended(&bar, SIGNAL(animEnd()));
        QWidget *anim = bar.findChild<QWidget *>("animation");
        ASSERT_NE(anim, nullptr);
        EXPECT_EQ(anim->width(), 0);
        for (int tick = 1; tick <= c.endAt; tick++) {
            bar.setAnimWidth();
            int want = tick < c.fullAt ? 30 * tick : c.width;
            EXPECT_EQ(anim->width(), want) << tick;
            EXPECT_EQ(ended.count(), tick == c.endAt ? 1 : 0) << tick;
        }
    }
}

} // namespace
