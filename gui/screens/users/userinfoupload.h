// The screen "userInfo_uploadWindow".
#pragma once
#include <QString>

#include "windowform.h"

class UserInfoUpload : public WindowForm {
    Q_OBJECT
  public:
    UserInfoUpload(QWidget *parent, QString title);
    void GetUserCount(int length, char *counters);
    void ShowUserSendResult(unsigned char p1, unsigned char result, char *data);

    QString lastCall;
};
