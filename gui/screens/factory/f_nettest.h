// The screen "f_netTestWindow".
#pragma once
#include <QString>

#include "windowform.h"

class f_netTest : public WindowForm {
    Q_OBJECT
  public:
    f_netTest(QWidget *parent, QString title);
};
