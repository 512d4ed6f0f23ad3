// The screen "userGroupInfoWindow".
#pragma once
#include <QString>

#include "windowform.h"

class UserGroupInfo : public WindowForm {
    Q_OBJECT
  public:
    UserGroupInfo(QWidget *parent, QString title);
    void UpdateUserCount(char *counters);
    void ShowAllDeleteResult(unsigned char result, unsigned char p2, char *data);

    QString lastCall;
};
