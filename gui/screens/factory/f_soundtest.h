// The screen "f_soundTestWindow".
#pragma once
#include <QString>
#include <QLabel>

#include "windowform.h"

class f_soundTest : public WindowForm {
    Q_OBJECT
  public:
    f_soundTest(QWidget *parent, QString title);

    QLabel *statusLabel;
};
