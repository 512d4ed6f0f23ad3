// The screen "networkMenuWindow".
#pragma once
#include <QString>

#include "windowform.h"

class NetworkMenuForm : public WindowForm {
    Q_OBJECT
  public:
    NetworkMenuForm(QWidget *parent, QString title);
    void GetTestResult(unsigned char kind, unsigned char result);

    QString lastCall;
};
