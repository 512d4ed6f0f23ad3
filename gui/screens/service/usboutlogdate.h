// The screen "UsbOutLogWindow".
#pragma once
#include <QString>

#include "windowform.h"

class UsbOutLogDate : public WindowForm {
    Q_OBJECT
  public:
    UsbOutLogDate(QWidget *parent, QString title);
};
