// The screen "workMenuWindow".
#pragma once
#include <QString>

#include "windowform.h"

class workWindow : public WindowForm {
    Q_OBJECT
  public:
    workWindow(QWidget *parent, QString title);
    void SetSettingResult(unsigned char result);

    QString lastCall;
};
