// The screen "f_lcdTouchTestWindow".
#pragma once
#include <QString>

#include "windowform.h"

class f_lcd_touchTest : public WindowForm {
    Q_OBJECT
  public:
    f_lcd_touchTest(QWidget *parent, QString title);
};
