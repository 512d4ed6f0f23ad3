// The screen "enviSoundWindow": the speaker volume, heard at every step, and
// the authentication-failure sound (snapshot bytes 133-135, saved with 1954).
#pragma once
#include <QString>

#include "envisound_section.h"

class QLabel;
class MenuButtonDepth3;
class PlusMinusButton;

class enviSound : public EnviSoundSection {
    Q_OBJECT
  public:
    enviSound(QWidget *parent, QString title);

  public slots:
    void setSoundVolume(int v);
    void prevButtonTouch() override;
    void homeButtonTouch() override;
    void moveAlarmSound();
    void moveRecogFailSound();
    void saveButtonTouch() override;

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void sendVolume(int v);

    // What the speaker keeps outside this screen; leaving puts it back.
    int volumeInForce = 0;
    bool settingVolume = false;
    MenuButtonDepth3 *volumeRow, *alarmRow, *failRow;
    PlusMinusButton *volume;
    QLabel *alarmValue, *failValue;
};
