// The screen "f_lcdTestWindow": the way to the touch and pixel tests.
#pragma once
#include "factoryframe.h"

class f_lcdTest : public FactoryFrame {
    Q_OBJECT
  public:
    f_lcdTest(QWidget *parent, QString title);

  public slots:
    void touchButtonTouch();
    void pixelButtonTouch();

  protected:
    void showEvent(QShowEvent *) override {}
    void hideEvent(QHideEvent *) override {}
};
