// The customer-number screen "inputSubWindow".
#pragma once
#include <QString>

#include "windowform.h"

class InputSub : public WindowForm {
    Q_OBJECT
  public:
    InputSub(QWidget *parent, QString title);
    void getResult(unsigned char result);

    QString lastCall;
};
