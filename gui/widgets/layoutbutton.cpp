#include "layoutbutton.h"

LayoutButton::LayoutButton(QWidget *parent) : QWidget(parent) {}

void LayoutButton::mouseReleaseEvent(QMouseEvent *) { emit press(); }
