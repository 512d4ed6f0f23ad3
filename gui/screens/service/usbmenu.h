// The screen "usbMenuWindow".
#pragma once
#include <QString>

#include "windowform.h"

class UsbMenu : public WindowForm {
    Q_OBJECT
  public:
    UsbMenu(QWidget *parent, QString title);
    void UpdateUsbInfo(unsigned char p1, unsigned char p2);
    void ShowUsbGetResult(unsigned char p1, unsigned char p2);
    void ShowUsbSetResult(unsigned char p1, unsigned char p2);
    void ShowFwUpgrade(unsigned char p1, unsigned char p2);
    void ShowUsbProgress(unsigned char p1, unsigned char p2);
    void showPercent(unsigned char p1, unsigned char p2);

    QString lastCall;
};
