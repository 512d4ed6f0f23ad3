// The screen "f_ledTestWindow": the colour LED red or green, the card LED
// off or on.
#pragma once
#include <QString>

#include "factoryframe.h"
#include "togglebutton.h"

class f_ledTest : public FactoryFrame {
    Q_OBJECT
  public:
    f_ledTest(QWidget *parent, QString title);

    ToggleButton *toggleButton;  // the colour
    ToggleButton *cardLed;

    // The colour side chosen, sent again when term_io asks for the LED setting.
    int colorSide() const;

  public slots:
    void setColorTouch(int side);
    void setCardLedTouch(int side);

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};
