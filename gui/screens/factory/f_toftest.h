// The screen "f_tofTestWindow".
#pragma once
#include <QString>

#include "windowform.h"

class f_tofTest : public WindowForm {
    Q_OBJECT
  public:
    f_tofTest(QWidget *parent, QString title);
};
