// The screen "enviScreen_StayWindow".
#pragma once
#include <QString>

#include "windowform.h"

class EnviScreen_StayView : public WindowForm {
    Q_OBJECT
  public:
    EnviScreen_StayView(QWidget *parent, QString title);
};
