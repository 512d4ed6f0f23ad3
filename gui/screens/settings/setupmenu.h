// The screen "setupMenuWindow".
#pragma once
#include <QString>

#include "windowform.h"

class SetupMenu : public WindowForm {
    Q_OBJECT
  public:
    SetupMenu(QWidget *parent, QString title);
    void SetSettingResult(unsigned char result);

    QString lastCall;
};
