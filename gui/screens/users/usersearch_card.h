// The screen "userSearch_cardWindow".
#pragma once
#include <QString>

#include "windowform.h"

class UserSearch_Card : public WindowForm {
    Q_OBJECT
  public:
    UserSearch_Card(QWidget *parent, QString title);
};
