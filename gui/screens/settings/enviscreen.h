// The screen "enviScreenWindow".
#pragma once
#include <QString>

#include "windowform.h"

class enviScreen : public WindowForm {
    Q_OBJECT
  public:
    enviScreen(QWidget *parent, QString title);
    void SetSettingResult(unsigned char result);

    QString lastCall;
};
