// The screen "setupRegistModeWindow".
#pragma once
#include <QString>

#include "windowform.h"

class SetupRegistModeForm : public WindowForm {
    Q_OBJECT
  public:
    SetupRegistModeForm(QWidget *parent, QString title);
    void SetSettingResult(unsigned char result);

    QString lastCall;
};
