// The screen "upgradingWindow".
#pragma once
#include <QString>

#include "windowform.h"

class upgradingWindow : public WindowForm {
    Q_OBJECT
  public:
    upgradingWindow(QWidget *parent, QString title);
};
