// The screen "f_ioTestWindow": the relay type and, live, the exit button,
// the tamper switch and the distance sensor.
#pragma once
#include <QLabel>
#include <QString>

#include "factoryframe.h"
#include "togglebutton.h"

class f_ioTest : public FactoryFrame {
    Q_OBJECT
  public:
    f_ioTest(QWidget *parent, QString title);

    QLabel *exitButtonResult;
    QLabel *tamperResult;
    QLabel *tofResult;
    QLabel *rs422Result;  // built, never shown
    ToggleButton *relayType;
    MenuButtonDepth3 *distanceButton;  // the "TofSensor" row

  public slots:
    void relayTypeTouch(int side);
    void relayTouch() {}
    void tofBtnTouch();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};
