// The screen "ddnsWindow".
#pragma once
#include <QString>

#include "windowform.h"

class ddns_window : public WindowForm {
    Q_OBJECT
  public:
    ddns_window(QWidget *parent, QString title);
    void SetDDNSResult(char p1, char p2);

    QString lastCall;
};
