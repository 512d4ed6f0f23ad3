// The screen "f_ioTestWindow".
#pragma once
#include <QString>
#include <QLabel>

#include "togglebutton.h"

#include "windowform.h"

class f_ioTest : public WindowForm {
    Q_OBJECT
  public:
    f_ioTest(QWidget *parent, QString title);

    QLabel *exitButtonResult;
    QLabel *tamperResult;
    QLabel *tofResult;
    QLabel *rs422Result;
    ToggleButton *relayType;
    LabelButton *distanceButton;

  public slots:
    void distanceTouch();
};
