// The screen "info_keyDataWindow".
#pragma once
#include <QString>

#include "windowform.h"

class Info_KeyDataWindow : public WindowForm {
    Q_OBJECT
  public:
    Info_KeyDataWindow(QWidget *parent, QString title);
};
