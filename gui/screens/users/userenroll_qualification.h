// The screen "userEnroll_qualWindow".
#pragma once
#include <QString>

#include "windowform.h"

class UserEnroll_Qualification : public WindowForm {
    Q_OBJECT
  public:
    UserEnroll_Qualification(QWidget *parent, QString title);
    void autoId(int length, char *data);
    void setEnrollMode(int mode);

    QString lastCall;
};
