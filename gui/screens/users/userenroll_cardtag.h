// The screen "userEnroll_cardTagWindow".
#pragma once
#include <QString>

#include "windowform.h"

class UserEnroll_CardTag : public WindowForm {
    Q_OBJECT
  public:
    UserEnroll_CardTag(QWidget *parent, QString title);
    void cardTagOK();
    void RegCardError(int code);
    void RegProcessRestartAsk(unsigned char result);
    void SetCardResult(unsigned char result, unsigned char p2, char *card);

    QString lastCall;
};
