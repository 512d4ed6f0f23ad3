// The screen "f_camTestWindow".
#pragma once
#include <QString>

#include "windowform.h"

class f_camTest : public WindowForm {
    Q_OBJECT
  public:
    f_camTest(QWidget *parent, QString title);
};
