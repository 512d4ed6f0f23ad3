// The two sound-choice lists (authentication failure, alarm): one row per
// numbered sound, the current one marked "O", a sample played on every mark,
// the sound section saved with 1954.
#pragma once
#include <stdint.h>

#include <QList>
#include <QString>

#include "guirecords.h"
#include "windowform.h"

class QLabel;
class MenuButtonDepth3;
class TopDepth_3depth;
namespace SettingsKit {
class ScreenPopup;
}

class EnviSoundChoice : public WindowForm {
    Q_OBJECT
  public:
    struct Kind {
        int offset;                // snapshot byte of the choice
        int firstValue;            // stored value of row 0
        uint8_t testKind;          // p1 of the sound-test command
        const char *titleKey;
        QList<const char *> rowKeys;
        bool shadowedBar;          // else a background of its own under the bars
    };
    EnviSoundChoice(QWidget *parent, QString title, const Kind &kind);
    void SetSettingResult(unsigned char result);
    void ShowPopup(int kind, int seconds);
    void ClosePopup();
    SettingsKit::ScreenPopup *popup() const { return screenPopup; }

  public slots:
    void changeSelectButton(int i);
    void prevButtonTouch();
    void homeButtonTouch();
    void saveButtonTouch();
    void PopupTimeout();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void leave(const char *title);

    Kind kind;
    uint8_t menu[GuiRec::REC_MENU_SIZE];
    TopDepth_3depth *bar;
    QList<MenuButtonDepth3 *> rows;
    SettingsKit::ScreenPopup *screenPopup;
};
