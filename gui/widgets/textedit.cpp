#include "textedit.h"

#include <QFocusEvent>
#include <QScrollArea>
#include <QTimer>

#include "scrollmenuform.h"
#include "shell.h"

static const int kKeypadHeight = 322;

TextEdit::TextEdit(QWidget *parent) : QLineEdit(parent) {
    QFont f("Noto Sans CJK KR");
    f.setPixelSize(28);
    f.setWeight(63);
    f.setLetterSpacing(QFont::AbsoluteSpacing, -1.8);
    setFont(f);
    setAlignment(Qt::AlignLeft);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void TextEdit::setDisabled(bool on) {
    disabled = on;
    setStyleSheet(on ? disabledSheet : normalSheet);
}

void TextEdit::showEvent(QShowEvent *event) {
    setStyleSheet(disabled ? disabledSheet : normalSheet);
    QLineEdit::showEvent(event);
}

void TextEdit::hideEvent(QHideEvent *event) {
    closeKeypad();
    // Hidden with its screen, the field would keep the window's focus, and
    // the screen's next show, focusing it again, would open no keypad.
    if (hasFocus())
        clearFocus();
    QLineEdit::hideEvent(event);
}

void TextEdit::focusInEvent(QFocusEvent *event) {
    QLineEdit::focusInEvent(event);
    openKeypad();
}

void TextEdit::focusOutEvent(QFocusEvent *event) {
    QLineEdit::focusOutEvent(event);
    // A drop-down list opening over the screen is no reason to close.
    if (event->reason() != Qt::PopupFocusReason)
        closeKeypad();
}

void TextEdit::mousePressEvent(QMouseEvent *event) {
    QLineEdit::mousePressEvent(event);
    openKeypad();
}

// The hand-over for every screen: the field's option characters and the
// keypad, 322 pixels less for the enclosing scroll form, the field in view.
void TextEdit::openKeypad() {
    Shell *mw = Shell::get();
    if (disabled || !mw || !isVisible())
        return;
    mw->setTouchKeyOpt(optKey);
    mw->showTouchKey();
    ownsKeypad = true;
    if (!shrunk) {
        for (QWidget *p = parentWidget(); p; p = p->parentWidget()) {
            if (ScrollMenuForm *form = qobject_cast<ScrollMenuForm *>(p)) {
                shrunk = form;
                savedMin = form->minimumHeight();
                savedMax = form->maximumHeight();
                savedHeight = form->height();
                form->setFixedHeight(qMax(0, form->height() - kKeypadHeight));
                break;
            }
        }
    }
    // The viewport takes its new height with the next layout pass.
    QPointer<TextEdit> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->shrunk && self->hasFocus())
            self->shrunk->scrollArea()->ensureWidgetVisible(self);
    });
}

void TextEdit::closeKeypad() {
    if (!ownsKeypad)
        return;
    ownsKeypad = false;
    if (shrunk) {
        shrunk->setMinimumHeight(savedMin);
        shrunk->setMaximumHeight(savedMax);
        // A form in a layout gets its height back from the layout; a placed one here.
        shrunk->resize(shrunk->width(), savedHeight);
        shrunk = nullptr;
    }
    if (Shell *mw = Shell::get())
        mw->removeTouchKey();
}
