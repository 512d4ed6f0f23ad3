// The screen "ktrMenuWindow": the administrator menu behind the password.
#pragma once
#include <stdint.h>
#include <QString>

#include "guirecords.h"
#include "servicekit.h"
#include "windowform.h"

class MenuButtonDepth2;

class KtrMenuForm : public WindowForm {
    Q_OBJECT
  public:
    KtrMenuForm(QWidget *parent, QString title);

  public slots:
    void prevButtonTouch();
    void userEnter();
    void enviromentEnter();
    void networkEnter();
    void usbEnter();
    void deviceEnter();
    void workEnter();
    void foodEnter();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    Svc::MenuFrame ui;
    MenuButtonDepth2 *rows[7] = {};
    uint8_t menu[GuiRec::REC_MENU_SIZE] = {0};
};
