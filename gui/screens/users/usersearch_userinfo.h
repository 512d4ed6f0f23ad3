// The screen "userSearch_InfoWindow".
#pragma once
#include <QLabel>
#include <QString>

#include "windowform.h"

class UserSearch_userInfo : public WindowForm {
    Q_OBJECT
  public:
    UserSearch_userInfo(QWidget *parent, QString title);
    void GetUserInfo(unsigned char p1, unsigned char result, int length, char *record);
    void GetUserDelInfo(unsigned char p1, unsigned char result, int length, char *record);
    void ShowDeleteResult(unsigned char result);
    void ShowUserChangeResult(unsigned char result);
    // Adds a card or a face to the user shown: the level step with the
    // method 0 to 4.
    void moveEnrollMode(unsigned char method);

    QString lastCall;
    QLabel *userIdLabel;
};
