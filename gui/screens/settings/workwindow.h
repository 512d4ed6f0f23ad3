// The screen "workMenuWindow": the attendance mode, the weekday and Saturday
// work-in and work-out windows and the Sunday rule (1983 and 1984).
#pragma once
#include <stdint.h>

#include <QString>

#include "guirecords.h"
#include "settingspayload.h"
#include "windowform.h"

class ComboBox;
class MenuButtonDepth3;
class PlusMinusButton;
class QCheckBox;
class TextEdit;
class ToggleButton;
class TopDepth_2depth;

class workWindow : public WindowForm {
    Q_OBJECT
  public:
    workWindow(QWidget *parent, QString title);
    void SetSettingResult(unsigned char result);
    void ShowPopup(int kind, int seconds);
    void evtChangeLang();
    void setTime();
    static int TimeToMin(int hour, int minute) { return SettingsPayload::timeToMin(hour, minute); }
    static int getBetweenTime(QString text, unsigned char *window);
    static int CheckTime(SettingsPayload::Window a, SettingsPayload::Window b) {
        return SettingsPayload::checkTime(a, b);
    }

  public slots:
    void modeSetSlot(int index);
    void doorOpenSetSlot(int index);
    void holyInOutTimeSlot(int index);
    void inOutInfoSlot(int value);
    void doorUseTouchSlot();
    void doorOpenTimerSlot(int value);
    void recogFailSaveSlot(int value);
    void saveButtonTouch();
    void prevButtonTouch();
    void homeButtonTouch();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void greyWindows(bool grey);

    uint8_t menu[GuiRec::REC_MENU_SIZE];
    int modeSel = 0, doorRuleSel = 0, sundaySel = 0;
    TopDepth_2depth *bar;
    MenuButtonDepth3 *modeRow, *windowRows[4], *sundayRow, *hidden[5];
    ComboBox *mode, *doorRule, *sunday;
    PlusMinusButton *doorTime;
    ToggleButton *inOutData;
    QCheckBox *openUse, *closeUse;
    TextEdit *forcedOpen, *forcedClose, *windows[4];
};
