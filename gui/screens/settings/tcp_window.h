// The screen "tcpIpWindow".
#pragma once
#include <QString>

#include "windowform.h"

class TCP_Window : public WindowForm {
    Q_OBJECT
  public:
    TCP_Window(QWidget *parent, QString title);
    void SetNetworkResult(char p1, char p2);

    QString lastCall;
};
