// The screen "f_pwrTestWindow".
#pragma once
#include <QString>

#include "windowform.h"

class f_pwrTest : public WindowForm {
    Q_OBJECT
  public:
    f_pwrTest(QWidget *parent, QString title);
};
