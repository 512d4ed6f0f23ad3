// The screen "userMenuWindow".
#pragma once
#include <QString>

#include "windowform.h"

class UserMenuForm : public WindowForm {
    Q_OBJECT
  public:
    UserMenuForm(QWidget *parent, QString title);
};
