// The screen "usbUploadFileSelector".
#pragma once
#include <QString>

#include "windowform.h"

class UsbUploadFileSelecter : public WindowForm {
    Q_OBJECT
  public:
    UsbUploadFileSelecter(QWidget *parent, QString title);
};
