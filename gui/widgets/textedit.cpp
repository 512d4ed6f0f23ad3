#include "textedit.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionFrame>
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
    screenFont = f;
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
    fitDots();
}

void TextEdit::resizeEvent(QResizeEvent *event) {
    QLineEdit::resizeEvent(event);
    fitDots();
}

void TextEdit::changeEvent(QEvent *event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange && !fitting)
        screenFont = font();
    if ((event->type() == QEvent::FontChange && !fitting) || event->type() == QEvent::StyleChange)
        fitDots();
}

// A line edit scrolls a text wider than its room, and the first dot shows
// cut. A password field whose longest password is wider than the field
// draws its dots in the largest size at which all of them are whole.
void TextEdit::fitDots() {
    if (fitting)
        return;
    QFont f = screenFont;
    bool password = echoMode() == Password || echoMode() == PasswordEchoOnEdit;
    if (password && maxLength() <= 64) {
        QStyleOptionFrame opt;
        initStyleOption(&opt);
        QRect room = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this).marginsRemoved(textMargins());
        // QLineEdit keeps 2 pixels on either side and one for the cursor.
        int width = room.width() - 2 * 2 - 1;
        QChar dot(style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &opt, this));
        QString dots(maxLength(), dot);
        int px = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
        while (px > 8 && QFontMetrics(f).horizontalAdvance(dots) > width)
            f.setPixelSize(--px);
    }
    if (f == font())
        return;
    fitting = true;
    setFont(f);
    fitting = false;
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
