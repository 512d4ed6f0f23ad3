// A user-menu screen with the two title bars and an empty list; only its top
// bar does something. No title is registered for it.
#pragma once
#include <QString>

#include "usersearch.h"
#include "windowform.h"

class UserInfoSend : public WindowForm {
    Q_OBJECT
  public:
    UserInfoSend(QWidget *parent, QString title);

  public slots:
    void prevButtonTouch();
    void homeButtonTouch();

  private:
    UserScreenBars bars;
};
