// The screen "f_cardTestWindow".
#pragma once
#include <QString>

#include "windowform.h"

class f_cardTest : public WindowForm {
    Q_OBJECT
  public:
    f_cardTest(QWidget *parent, QString title);
};
