// The screen "f_soundTestWindow": plays the prompt list and sets the volume.
#pragma once
#include <QLabel>
#include <QString>

#include "factoryframe.h"
#include "plusminusbutton.h"

class f_soundTest : public FactoryFrame {
    Q_OBJECT
  public:
    f_soundTest(QWidget *parent, QString title);

    QLabel *statusLabel;
    PlusMinusButton *volume;

  public slots:
    // term_io's answer: the number of the sound it plays.
    void showPlayedNumber(int number);
    void soundPlayTouch();
    void volumeSetTouch(int volume);

  protected:
    void showEvent(QShowEvent *event) override;
};
