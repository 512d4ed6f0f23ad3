#include "widgetbutton.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTimer>

#include "shell.h"
#include "term/codes.h"
#include "touchtap.h"

WidgetButton::WidgetButton(QWidget *parent) : QWidget(parent) { installEventFilter(this); }

void WidgetButton::setDisabled(bool d) { disabled = d; }

void WidgetButton::setPlaySound(bool on) { playSound = on; }

void WidgetButton::mousePressEvent(QMouseEvent *) {
    if (!disabled)
        emit press();
}

void WidgetButton::mouseReleaseEvent(QMouseEvent *) {
    if (!disabled)
        emit release();
}

// Tap recognition, shared by every derived row and bar. The press position is
// one for all WidgetButtons; the displacements are added with their signs, so
// a diagonal of 30 right and 30 up is still a tap. The filter never consumes
// an event, so release() comes before selected(); it also sees what child
// labels pass up.
bool WidgetButton::eventFilter(QObject *, QEvent *event) {
    static int start_x = 0;
    static int start_y = 0;
    if (!event || disabled || !TouchTap::isTap(event, start_x, start_y, dragThreshold))
        return false;
    TouchTap::click(playSound);
    QTimer::singleShot(150, this, [this] { emit selected(); });
    return false;
}
