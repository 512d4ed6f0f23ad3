// The screen "userGroupInfoWindow".
#pragma once
#include <stdint.h>

#include <QString>

#include "windowform.h"

class UserGroupInfo : public WindowForm {
    Q_OBJECT
  public:
    UserGroupInfo(QWidget *parent, QString title);
    void UpdateUserCount(char *counters);
    void ShowAllDeleteResult(unsigned char result, unsigned char p2, char *data);

    QString lastCall;

  public slots:
    // Delete a whole group of users and report it to the management server.
    void deleteGeneralUsers();
    void deleteFaceOnlyUsers();
    void deleteAdminUsers();
    void deleteAllUsers();

  private:
    void deleteGroup(uint8_t which, const char *type);
};
