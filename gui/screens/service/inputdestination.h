// The screen "InputDestinationForm": a destination number for the user being
// enrolled (byte 436 of the enrolment record), then the card or face step.
#pragma once
#include <stdint.h>
#include <QString>

#include "entryform.h"
#include "guirecords.h"
#include "windowform.h"

class InputDestination : public WindowForm {
    Q_OBJECT
  public:
    InputDestination(QWidget *parent, QString title);

    static constexpr int kDestinationByte = 436;

  public slots:
    void prevButtonTouch();
    void nextButtonTouch();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *obj, QEvent *event) override;

  private:
    EntryForm ui;
    uint8_t user[GuiRec::REC_USER_SIZE] = {0};
    uint8_t menu[GuiRec::REC_MENU_SIZE] = {0};
};
