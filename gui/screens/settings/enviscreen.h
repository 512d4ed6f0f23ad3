// The screen "enviScreenWindow": backlight, state LEDs, menu, standby and
// sleep timeouts (saved with 1951) and, when the time source allows it, the
// terminal's date and time (1953).
#pragma once
#include <stdint.h>

#include <QString>

#include "guirecords.h"
#include "windowform.h"

class ComboBox;
class MenuButtonDepth3;
class PlusMinusButton;
class TextEdit;
class ToggleButton;
class TopDepth_3depth;
namespace SettingsKit {
class ScreenPopup;
}

class enviScreen : public WindowForm {
    Q_OBJECT
  public:
    enviScreen(QWidget *parent, QString title);
    void SetSettingResult(unsigned char result);
    void ShowPopup(int kind, int seconds);
    void ClosePopup();
    // 1 sent, 0 incomplete, -1 out of range.
    int setDateTime(QString date, QString time);
    SettingsKit::ScreenPopup *popup() const { return screenPopup; }

  public slots:
    void prevButtonTouch();
    void homeButtonTouch();
    void saveButtonTouch();
    void timeButtonTouch();
    void screenBright(int v);
    void screenOnOff(int i);
    void stayImage();
    void stateLED(int v);
    void topInfo(int v);
    void menuTimeOut(int i);
    void standbyMode(int i);
    void sleepMode(int i);
    void pressTxtEdit() {}
    void PopupTimeout();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    uint8_t menu[GuiRec::REC_MENU_SIZE];
    int screenOption = 0;
    int menuTimeoutSel = 0;
    uint8_t brightnessInForce = 0;
    // Only an edited date or time sets the clock: an untouched save would
    // set it back to the time of the show.
    bool clockEdited = false;
    TopDepth_3depth *bar;
    MenuButtonDepth3 *rows[7];
    MenuButtonDepth3 *hiddenRows[3];
    PlusMinusButton *brightness;
    ToggleButton *stateLeds, *upperInfo;
    ComboBox *menuTimeout, *standby, *sleep, *lightOption;
    TextEdit *date, *time;
    SettingsKit::ScreenPopup *screenPopup;
};
