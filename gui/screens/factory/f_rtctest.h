// The screen "f_rtcTestWindow".
#pragma once
#include <QString>
#include <QLineEdit>

#include "windowform.h"

class f_rtcTest : public WindowForm {
    Q_OBJECT
  public:
    f_rtcTest(QWidget *parent, QString title);

    QLineEdit *dateTimeEdit;
};
