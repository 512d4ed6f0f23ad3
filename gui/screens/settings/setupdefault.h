// The screen "setupDefaultWindow".
#pragma once
#include <QString>

#include "windowform.h"

class SetupDefault : public WindowForm {
    Q_OBJECT
  public:
    SetupDefault(QWidget *parent, QString title);
    void ShowResetResult(unsigned char p1, unsigned char p2);

    QString lastCall;
};
