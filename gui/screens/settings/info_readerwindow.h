// The screen "info_readerWindow": firmware, kernel and board versions and
// the build type; its clock area opens the factory menu.
#pragma once
#include <stdint.h>
#include <QString>

#include "guirecords.h"
#include "servicekit.h"
#include "windowform.h"

class Info_ReaderWindow : public WindowForm {
    Q_OBJECT
  public:
    Info_ReaderWindow(QWidget *parent, QString title);
    void setTopLayout();

  public slots:
    void prevButtonTouch();
    void homeButtonTouch();
    void factoryButtonTouch();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    Svc::MenuFrame ui;
    QLabel *values[5] = {};
    uint8_t menu[GuiRec::REC_MENU_SIZE] = {0};
};
