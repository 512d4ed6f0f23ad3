// The screen "setupMenuWindow": the device section (device number, door,
// switch, relay, language, time source, tamper, password) saved with 1981,
// and the ways to the device information, registration mode, factory reset
// and reboot.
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
class TopDepth_2depth;

class SetupMenu : public WindowForm {
    Q_OBJECT
  public:
    SetupMenu(QWidget *parent, QString title);
    void SetSettingResult(unsigned char result);
    void ShowPopup(int kind, int seconds);
    void evtChangeLang();
    void updateVal();

  public slots:
    void saveData();
    void prevButtonTouch();
    void homeButtonTouch();
    void deviceInfoTouch();
    void moveRegistModeWindow();
    void moveResetWindow();
    void deviceRebootTouch();
    void factoryButtonCounter();
    void setOptionMode(int v) { deviceModeSel = v; }
    void setSwType(int v) { managerSel = v; }
    void setFaceSizePercent(int v) { faceSizeSel = v; }
    void setReaderType(int v) { readerSel = v; }
    void setSyncControllerTime(int v) { timeSourceSel = v; }
    void setDayNight(int v) { irColorSel = v; }
    void setLockLink(int v) { linkedLockSel = v; }
    void setBlinkControl(int v) { blinkSel = v; }
    void setSwitchType(int v) { switchSel = v; }
    void setRelay(int v) { relaySel = v; }
    void setLanguage(int v) { languageSel = v; }
    void setDoorBell(int v) { doorBellSel = v; }
    void setAutoIdUse(int v) { autoIdSel = v; }
    void setIrLedValue(int v) { irLedSel = v; }
    void setUseTemper(int v) { tamperSel = v; }
    void doorOpenTimerSlot(int v);

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    uint8_t menu[GuiRec::REC_MENU_SIZE];
    // The last value each list or toggle reported; -1 while none is chosen.
    int deviceModeSel = -1, managerSel = -1, faceSizeSel = -1, readerSel = -1, timeSourceSel = -1,
        irColorSel = -1, linkedLockSel = -1, blinkSel = -1, switchSel = -1, relaySel = -1, languageSel = -1,
        doorBellSel = -1, autoIdSel = -1, irLedSel = -1, tamperSel = -1;
    int tapCount = 0;
    int tapLimit = 0;
    TopDepth_2depth *bar;
    MenuButtonDepth3 *infoRow, *registRow, *timeSourceRow, *deviceNoRow, *doorRow, *switchRow, *relayRow,
        *languageRow, *tamperRow, *passwordRow, *resetRow, *rebootRow;
    MenuButtonDepth3 *hidden[10];
    ComboBox *timeSource, *switchType, *relay, *language;
    ComboBox *deviceMode, *manager, *faceSize, *readerMode, *linkedLock, *irLed;
    ToggleButton *tamper, *doorBell, *irColor, *blink, *autoId;
    TextEdit *deviceNo, *password;
    PlusMinusButton *doorTime;
};
