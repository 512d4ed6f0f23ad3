// The screen "enviFaceWindow": photo saving, security level, threshold,
// thumbnail and failure photo (snapshot bytes 110-114), saved with 1950.
#pragma once
#include <stdint.h>

#include <QString>

#include "guirecords.h"
#include "windowform.h"

class ComboBox;
class TextEdit;
class ToggleButton;
class TopDepth_3depth;
class MenuButtonDepth3;
namespace SettingsKit {
class ScreenPopup;
}

class EnviFaceRecog : public WindowForm {
    Q_OBJECT
  public:
    EnviFaceRecog(QWidget *parent, QString title);
    void setSettingResult(unsigned char result);
    void ShowPopup(int kind, int seconds);
    void ClosePopup();
    SettingsKit::ScreenPopup *popup() const { return screenPopup; }

  public slots:
    void prevButtonTouch();
    void homeButtonTouch();
    void saveButtonTouch();
    void imageSaveToggle(int i);
    void securityLvToggle(int i);
    void thumbnailToggle(int v);
    void failImageSave(int i);
    void PopupTimeout();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    uint8_t menu[GuiRec::REC_MENU_SIZE];
    int photoSel = 0, levelSel = 0, failSel = 0;
    TopDepth_3depth *bar;
    MenuButtonDepth3 *rows[5];
    ComboBox *photo, *level, *failPhoto;
    TextEdit *threshold;
    ToggleButton *thumbnail;
    SettingsKit::ScreenPopup *screenPopup;
};
