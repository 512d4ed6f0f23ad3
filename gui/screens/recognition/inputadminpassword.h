// The screen "InputAdminPassword".
#pragma once
#include <QString>

#include "windowform.h"

class InputAdminPassword : public WindowForm {
    Q_OBJECT
  public:
    InputAdminPassword(QWidget *parent, QString title);
};
