// The customer-number screen "inputSubWindow": a user of face and customer
// number types the number; term_main looks it up (2027) and either refuses or
// starts a face check against that one user, and the live view opens.
#pragma once
#include <QString>

#include "entryform.h"
#include "guirecords.h"
#include "windowform.h"

class InputSub : public WindowForm {
    Q_OBJECT
  public:
    InputSub(QWidget *parent, QString title);
    void getResult(unsigned char result);
    void ShowPopup(int kind, int);
    void setTopMenu();

  public slots:
    void homeButtonTouch();
    void nextButtonTouch();
    void prevButtonTouch();
    void adminPassButtonTouch();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *obj, QEvent *event) override;

  private:
    EntryForm ui;
    uint8_t user[GuiRec::REC_USER_SIZE] = {};
    bool returnToStandby = false;
};
