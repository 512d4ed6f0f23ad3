// The screen "pingWindow".
#pragma once
#include <QString>

#include "windowform.h"

class PingTestWindow : public WindowForm {
    Q_OBJECT
  public:
    PingTestWindow(QWidget *parent, QString title);
};
