// The tap recogniser of the touch controls. A release counts as a tap when
// the signed sum of its horizontal and vertical displacements from the press
// is within the threshold; the press position is kept by the caller, so each
// kind of control has its own.
#pragma once
#include <QEvent>
#include <QMouseEvent>
#include <QtGlobal>

#include "shell.h"
#include "term/codes.h"

namespace TouchTap {

// Notes a press; true for a release that is a tap.
inline bool isTap(QEvent *event, int &startX, int &startY, int threshold) {
    if (event->type() == QEvent::MouseButtonPress) {
        QMouseEvent *m = static_cast<QMouseEvent *>(event);
        startX = qRound(m->screenPos().x());
        startY = qRound(m->screenPos().y());
        return false;
    }
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    QMouseEvent *m = static_cast<QMouseEvent *>(event);
    int d = (startX - qRound(m->screenPos().x())) + (startY - qRound(m->screenPos().y()));
    return qAbs(d) <= threshold;
}

// The click of a recognised tap: term_main has term_io play it.
inline void click(bool playSound) {
    if (!playSound)
        return;
    if (Shell *mw = Shell::get())
        mw->SendCommand(MQ_GUI_BUTTON_SOUND, 0, 0);
}

} // namespace TouchTap
