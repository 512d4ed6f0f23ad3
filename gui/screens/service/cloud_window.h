// The screen "cloudWindow".
#pragma once
#include <QString>

#include "windowform.h"

class Cloud_Window : public WindowForm {
    Q_OBJECT
  public:
    Cloud_Window(QWidget *parent, QString title);
    void showPopup(int kind, int seconds);

    QString lastCall;
};
