// The screen "f_ledTestWindow".
#pragma once
#include <QString>
#include "togglebutton.h"

#include "windowform.h"

class f_ledTest : public WindowForm {
    Q_OBJECT
  public:
    f_ledTest(QWidget *parent, QString title);

    ToggleButton *toggleButton;
};
