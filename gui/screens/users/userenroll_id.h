// The screen "userEnroll_IDWindow".
#pragma once
#include <QString>

#include "windowform.h"

class UserEnroll_ID : public WindowForm {
    Q_OBJECT
  public:
    UserEnroll_ID(QWidget *parent, QString title);
    void RegCertiNumError(int code);

    QString lastCall;
};
