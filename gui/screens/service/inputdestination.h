// The screen "InputDestinationForm".
#pragma once
#include <QString>

#include "windowform.h"

class InputDestination : public WindowForm {
    Q_OBJECT
  public:
    InputDestination(QWidget *parent, QString title);
};
