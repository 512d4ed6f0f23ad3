// The screen "foodMenuWindow".
#pragma once
#include <QString>

#include "windowform.h"

class FoodWindow : public WindowForm {
    Q_OBJECT
  public:
    FoodWindow(QWidget *parent, QString title);
    void SetSettingResult(unsigned char result);

    QString lastCall;
};
