// The screen "setupRegistModeWindow": the options of the enrolment the live
// view starts itself, sent to term_main as 1982 (seven bytes).
#pragma once
#include <stdint.h>
#include <QString>

#include "guirecords.h"
#include "servicekit.h"
#include "windowform.h"

class ComboBox;
class MenuButtonDepth3;
class ToggleButton;

class SetupRegistModeForm : public WindowForm {
    Q_OBJECT
  public:
    SetupRegistModeForm(QWidget *parent, QString title);
    void ShowPopup(int kind, int seconds);
    void SetSettingResult(unsigned char result);

  public slots:
    void prevButtonTouch();
    void saveData();
    void setUserRegistMode(int v);
    void setAutoIdUse(int v) { autoId = v; }
    void setSelectWearGlass(int v) { wearGlass = v; }
    void setMgrSyncAutoZone(int v) { syncZone = v; }
    void setMgrRetainUserData(int v) { retainData = v; }
    void setSelectUserLevel(int v) { userLevel = v; }

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    Svc::MenuFrame ui;
    MenuButtonDepth3 *rows[7] = {};
    ToggleButton *toggles[6] = {};  // rows 1, 3, 4, 5, 6, 7
    ComboBox *method;
    int registMode = 0, autoId = 0, wearGlass = 0, syncZone = 0, retainData = 0, userLevel = 0;
    uint8_t menu[GuiRec::REC_MENU_SIZE] = {0};
};
