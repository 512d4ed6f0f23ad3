// The screen "userMenuWindow": the user menu of the administrator menu, with
// enrolment, search, group counts and the access log.
#pragma once
#include <QString>

#include "guirecords.h"
#include "servicekit.h"
#include "windowform.h"

class MenuButtonDepth2;

class UserMenuForm : public WindowForm {
    Q_OBJECT
  public:
    UserMenuForm(QWidget *parent, QString title);

  public slots:
    void regButtonTouch();
    void searchButtonTouch();
    void groupButtonTouch();
    void logButtonTouch();
    void prevButtonTouch();
    void homeButtonTouch();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    Svc::MenuFrame ui;
    MenuButtonDepth2 *buttons[4];
    uint8_t menu[GuiRec::REC_MENU_SIZE] = {};
};
