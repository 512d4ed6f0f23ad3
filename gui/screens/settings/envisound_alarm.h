// The screen "enviSound_Alarm".
#pragma once
#include <QString>

#include "windowform.h"

class EnviSound_Alarm : public WindowForm {
    Q_OBJECT
  public:
    EnviSound_Alarm(QWidget *parent, QString title);
    void SetSettingResult(unsigned char result);

    QString lastCall;
};
