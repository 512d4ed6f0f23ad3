// The screen "userSearch_idWindow".
#pragma once
#include <QString>

#include "windowform.h"

class UserSearch_ID : public WindowForm {
    Q_OBJECT
  public:
    UserSearch_ID(QWidget *parent, QString title);
    bool getUserSearch_ID_Flag();
    void setUserSearch_ID_Flag(bool on);

    bool searchFlag = false;
};
