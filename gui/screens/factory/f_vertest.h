// The screen "f_verTestWindow".
#pragma once
#include <QString>

#include "windowform.h"

class f_verTest : public WindowForm {
    Q_OBJECT
  public:
    f_verTest(QWidget *parent, QString title);
};
