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

    // The relay type chosen, sent again when term_io asks for it.
    int relaySide() const;

  public slots:
    // term_io's readings; state 0 is the resting one.
    void showExitButton(int state);
    void showTamper(int state);
    // With the distance reading while the distance test is on.
    void showTof(int state, const QString &reading);
    void showRs422(int state);
    void relayTypeTouch(int side);
    void relayTouch() {}
    void tofBtnTouch();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};
