// The screen "enviWindow".
#pragma once
#include <QString>

#include "windowform.h"

class environment : public WindowForm {
    Q_OBJECT
  public:
    environment(QWidget *parent, QString title);
};
