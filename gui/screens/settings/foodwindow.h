// The screen "foodMenuWindow": the repeat rule and the four meal periods,
// each a time window with a tick (1983 and 1984 in cafeteria mode).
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

class FoodWindow : public WindowForm {
    Q_OBJECT
  public:
    FoodWindow(QWidget *parent, QString title);
    void SetSettingResult(unsigned char result);
    void ShowPopup(int kind, int seconds);
    void evtChangeLang();
    void setTime();

  public slots:
    void multiAuthValSlot(int index);
    void lampTimerSlot(int value);
    void lampConditionSlot(int value);
    void mealCountInfoSlot(int value);
    void recogFailLogSlot(int value);
    void foodUseTouch();
    void saveButtonTouch();
    void prevButtonTouch();
    void homeButtonTouch();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    uint8_t menu[GuiRec::REC_MENU_SIZE];
    int repeatSel = 0;
    TopDepth_2depth *bar;
    MenuButtonDepth3 *repeatRow, *mealRows[4], *hidden[4];
    ComboBox *repeat;
    PlusMinusButton *lampTime;
    ToggleButton *lampRule, *mealCounts, *failLog;
    TextEdit *windows[4];
    QCheckBox *used[4];
};
