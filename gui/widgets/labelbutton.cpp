#include "labelbutton.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPixmap>

#include "shell.h"
#include "term/codes.h"
#include "touchtap.h"

LabelButton::LabelButton(QWidget *parent) : QLabel(parent) {
    installEventFilter(this);
    repeatTimer = new QTimer(this);
    repeatTimer->setSingleShot(true);
    connect(repeatTimer, SIGNAL(timeout()), this, SLOT(buttonPressedTimerEvent()));
}

void LabelButton::setPlaySound(bool on) { playSound = on; }

void LabelButton::applyLook(const QString &image, const QString &style) {
    if (!image.isEmpty())
        setPixmap(QPixmap(image));
    if (!style.isEmpty())
        setStyleSheet(style);
}

void LabelButton::applyState() {
    if (disabled)
        applyLook(disableImage, disableStyle);
    else
        applyLook(normalImage, normalStyle);
}

void LabelButton::setDisabled(bool d) {
    disabled = d;
    applyState();
}

void LabelButton::showEvent(QShowEvent *event) {
    applyState();
    QLabel::showEvent(event);
}

void LabelButton::mousePressEvent(QMouseEvent *) {
    if (disabled)
        return;
    applyLook(pressImage, pressStyle);
    pressed = true;
    repeatCount = 0;
    repeatTimer->start(repeatDelay);
    emit press();
}

void LabelButton::mouseReleaseEvent(QMouseEvent *) {
    if (disabled)
        return;
    applyLook(normalImage, normalStyle);
    pressed = false;
    repeatCount = 0;
    repeatTimer->stop();
    emit release();
}

void LabelButton::buttonPressedTimerEvent() {
    repeatTimer->start(repeatCount > fastAfter ? fastRepeatDelay : repeatDelay);
    repeatCount++;
    emit isPressed();
}

// Tap recognition: a release within dragThreshold of the press (signed sum of
// the displacements) is a tap; it clicks and selects 150 ms later.
bool LabelButton::eventFilter(QObject *, QEvent *event) {
    static int start_x = 0;
    static int start_y = 0;
    if (!event || disabled || !TouchTap::isTap(event, start_x, start_y, dragThreshold))
        return false;
    TouchTap::click(playSound);
    QTimer::singleShot(150, this, [this] { emit selected(); });
    return false;
}
