// The screen "colorTestWindow".
#pragma once
#include <QString>

#include "windowform.h"

class ColorTestForm : public WindowForm {
    Q_OBJECT
  public:
    ColorTestForm(QWidget *parent, QString title);
};
