// The screen "factoryMenuWindow".
#pragma once
#include <QString>

#include "windowform.h"

class FactoryMenu : public WindowForm {
    Q_OBJECT
  public:
    FactoryMenu(QWidget *parent, QString title);

    bool factoryMode = false;
};
