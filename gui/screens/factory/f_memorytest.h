// The screen "f_memoryTestWindow".
#pragma once
#include <QString>
#include <QLabel>

#include "windowform.h"

class f_memoryTest : public WindowForm {
    Q_OBJECT
  public:
    f_memoryTest(QWidget *parent, QString title);
    void setEmmcLabel(QString text);
    void setSDCardLabel(QString text);
    void setUSBLabel(QString text);

    QLabel *emmcLabel;
    QLabel *sdCardLabel;
    QLabel *usbLabel;
};
