// The screen "enviSoundWindow": the speaker volume, heard at every step, and
// the authentication-failure sound (snapshot bytes 133-135, saved with 1954).
#pragma once
#include <stdint.h>

#include <QString>

#include "guirecords.h"
#include "windowform.h"

class QLabel;
class MenuButtonDepth3;
class PlusMinusButton;
class TopDepth_3depth;
namespace SettingsKit {
class ScreenPopup;
}

class enviSound : public WindowForm {
    Q_OBJECT
  public:
    enviSound(QWidget *parent, QString title);
    void SetSettingResult(unsigned char result);
    void ShowPopup(int kind, int seconds);
    void ClosePopup();
    SettingsKit::ScreenPopup *popup() const { return screenPopup; }

  public slots:
    void setSoundVolume(int v);
    void prevButtonTouch();
    void homeButtonTouch();
    void moveAlarmSound();
    void moveRecogFailSound();
    void saveButtonTouch();
    void PopupTimeout();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void sendVolume(int v);

    uint8_t menu[GuiRec::REC_MENU_SIZE];
    // What the speaker keeps outside this screen; leaving puts it back.
    int volumeInForce = 0;
    bool settingVolume = false;
    TopDepth_3depth *bar;
    MenuButtonDepth3 *volumeRow, *alarmRow, *failRow;
    PlusMinusButton *volume;
    QLabel *alarmValue, *failValue;
    SettingsKit::ScreenPopup *screenPopup;
};
