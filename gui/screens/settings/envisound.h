// The screen "enviSoundWindow".
#pragma once
#include <QString>

#include "windowform.h"

class enviSound : public WindowForm {
    Q_OBJECT
  public:
    enviSound(QWidget *parent, QString title);
    void SetSettingResult(unsigned char result);

    QString lastCall;
};
