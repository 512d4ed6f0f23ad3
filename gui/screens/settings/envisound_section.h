// What the three sound screens share: their copy of the snapshot, whose sound
// section (bytes 133-135) each saves whole with 1954, and the popup of the
// save (kind 1 saving, 2 saved, 3 s each; saved only on a reply of 0).
#pragma once
#include <stdint.h>

#include <QString>

#include "guirecords.h"
#include "windowform.h"

class QVBoxLayout;
class TopDepth_3depth;
namespace SettingsKit {
class ScreenPopup;
}

class EnviSoundSection : public WindowForm {
    Q_OBJECT
  public:
    EnviSoundSection(QWidget *parent, QString title);
    void SetSettingResult(unsigned char result);
    void ShowPopup(int kind, int seconds);
    void ClosePopup();
    SettingsKit::ScreenPopup *popup() const { return screenPopup; }

  public slots:
    virtual void prevButtonTouch() = 0;
    virtual void homeButtonTouch() = 0;
    virtual void saveButtonTouch() = 0;
    void PopupTimeout();

  protected:
    // The menu bar (back, home), the second bar with its save button and the
    // list below them; returns the list's row layout.
    QVBoxLayout *buildBars();
    // The copy goes to the shell first, so the next screen sees it before term_main answers.
    void saveSection();

    uint8_t menu[GuiRec::REC_MENU_SIZE];
    TopDepth_3depth *bar = nullptr;

  private:
    SettingsKit::ScreenPopup *screenPopup;
};
