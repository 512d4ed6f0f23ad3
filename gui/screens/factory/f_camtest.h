// The screen "f_camTestWindow": the camera preview through the colour key
// and a button that swaps the colour and infrared cameras.
#pragma once
#include <QPushButton>
#include <QString>

#include "factoryframe.h"

class f_camTest : public FactoryFrame {
    Q_OBJECT
  public:
    f_camTest(QWidget *parent, QString title);

    QPushButton *btn;

  public slots:
    void changeButtonTouch();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};
