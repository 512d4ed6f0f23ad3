#include "windowform.h"

#include "guilog.h"
#include "shell.h"

WindowForm::WindowForm(QWidget *parent, QString title_) : QWidget(parent), param(0), title(title_) {}

QString WindowForm::getTitle() { return title; }

void WindowForm::windowInEvent() { GUI_LOG("%s : Window Form In Event", qPrintable(title)); }

void WindowForm::windowOutEvent() { param = QVariant(0); }

void WindowForm::setParam(QVariant value) { param = value; }

void WindowForm::showEvent(QShowEvent *) {
    if (Shell *mw = Shell::get())
        mw->removeTouchKey();
}

void WindowForm::hideEvent(QHideEvent *) {}
