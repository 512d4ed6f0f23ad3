// The screen "enviFaceWindow".
#pragma once
#include <QString>

#include "windowform.h"

class EnviFaceRecog : public WindowForm {
    Q_OBJECT
  public:
    EnviFaceRecog(QWidget *parent, QString title);
    void setSettingResult(unsigned char result);

    QString lastCall;
};
