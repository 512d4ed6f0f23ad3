// The screen "f_lcdTestWindow".
#pragma once
#include <QString>

#include "windowform.h"

class f_lcdTest : public WindowForm {
    Q_OBJECT
  public:
    f_lcdTest(QWidget *parent, QString title);
};
