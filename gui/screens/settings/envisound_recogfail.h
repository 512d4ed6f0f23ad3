// The screen "enviSound_RecogFail".
#pragma once
#include <QString>

#include "windowform.h"

class EnviSound_RecogFail : public WindowForm {
    Q_OBJECT
  public:
    EnviSound_RecogFail(QWidget *parent, QString title);
    void SetSettingResult(unsigned char result);

    QString lastCall;
};
