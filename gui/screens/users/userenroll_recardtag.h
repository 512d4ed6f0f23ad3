// The screen "userEnroll_reCardTagWindow".
#pragma once
#include <QString>

#include "windowform.h"

class UserEnroll_ReCardTag : public WindowForm {
    Q_OBJECT
  public:
    UserEnroll_ReCardTag(QWidget *parent, QString title);
};
