#include "touchkeyform.h"

TouchKeyForm::TouchKeyForm(QWidget *parent) : QWidget(parent) {
    setObjectName("TouchKeyForm");
    resize(480, 322);
    setStyleSheet("background : #1b1f27;");
    setAttribute(Qt::WA_StyledBackground, true);
}

void TouchKeyForm::showInit() {}

void TouchKeyForm::setOptButtonText(QString text) { optText = text; }
