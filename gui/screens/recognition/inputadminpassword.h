// The screen "InputAdminPassword": the administrator types the password on
// the keypad; a match opens the administrator menu, a mismatch sounds the
// error tone. Neither the stored nor the typed password is ever logged.
#pragma once
#include <QString>

#include "entryform.h"
#include "guirecords.h"
#include "windowform.h"

class InputAdminPassword : public WindowForm {
    Q_OBJECT
  public:
    InputAdminPassword(QWidget *parent, QString title);
    void ShowPopup(int, int);

  public slots:
    void prevButtonTouch();
    void nextButtonTouch();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *obj, QEvent *event) override;

  private:
    EntryForm ui;
    uint8_t menu[GuiRec::REC_MENU_SIZE] = {};
};
