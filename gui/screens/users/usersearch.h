// The screen "user_searchWindow".
#pragma once
#include <QString>

#include "windowform.h"

class UserSearch : public WindowForm {
    Q_OBJECT
  public:
    UserSearch(QWidget *parent, QString title);
    void searchResult(unsigned char result, unsigned char found);

    QString lastCall;
};
