// The screen "f_lcdPixelTestWindow".
#pragma once
#include <QString>

#include "windowform.h"

class f_lcd_pixelTest : public WindowForm {
    Q_OBJECT
  public:
    f_lcd_pixelTest(QWidget *parent, QString title);
};
