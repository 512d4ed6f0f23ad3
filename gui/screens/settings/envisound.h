// The screen "enviSoundWindow": the speaker volume, heard at every step, and
// the authentication-failure sound (snapshot bytes 133-135, saved with 1954).
#pragma once
#include <QString>

#include "envisound_section.h"

class QLabel;
class MenuButtonDepth3;
class PlusMinusButton;
class TopDepth_3depth;

class enviSound : public EnviSoundSection {
    Q_OBJECT
  public:
    enviSound(QWidget *parent, QString title);

  public slots:
    void setSoundVolume(int v);
    void prevButtonTouch();
    void homeButtonTouch();
    void moveAlarmSound();
    void moveRecogFailSound();
    void saveButtonTouch();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void sendVolume(int v);

    // What the speaker keeps outside this screen; leaving puts it back.
    int volumeInForce = 0;
    bool settingVolume = false;
    TopDepth_3depth *bar;
    MenuButtonDepth3 *volumeRow, *alarmRow, *failRow;
    PlusMinusButton *volume;
    QLabel *alarmValue, *failValue;
};
