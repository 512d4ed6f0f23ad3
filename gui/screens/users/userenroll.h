// The screen "userEnrollMenuWindow".
#pragma once
#include <QString>

#include "windowform.h"

class UserEnroll : public WindowForm {
    Q_OBJECT
  public:
    UserEnroll(QWidget *parent, QString title);
};
