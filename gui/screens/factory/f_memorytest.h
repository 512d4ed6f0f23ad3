// The screen "f_memoryTestWindow": the write-and-read-back checks of the
// eMMC and a USB stick, refreshed while shown.
#pragma once
#include <QLabel>
#include <QString>

#include "factoryframe.h"

class f_memoryTest : public FactoryFrame {
    Q_OBJECT
  public:
    f_memoryTest(QWidget *parent, QString title);
    void setEmmcLabel(QString text);
    void setSDCardLabel(QString text);
    void setUSBLabel(QString text);

    QLabel *emmcLabel;
    QLabel *sdCardLabel;
    QLabel *usbLabel;

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};
