// The screen "enviscreen_imageselect".
#pragma once
#include <QString>

#include "windowform.h"

class EnviScreen_ImageSelect : public WindowForm {
    Q_OBJECT
  public:
    EnviScreen_ImageSelect(QWidget *parent, QString title);
};
