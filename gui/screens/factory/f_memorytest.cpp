#include "f_memorytest.h"

#include "pmapi.h"

f_memoryTest::f_memoryTest(QWidget *parent, QString title)
    : FactoryFrame(parent, title, "Memory Test", Look{}) {
    // A bare "100" is read as 100 px, which lifts the text above the row's
    // title; one line of the text's own height is what is meant.
    PmFont font{"Noto Sans CJK KR", "100%"};
    QString loading = font.getHtml(white("Loading..."));
    emmcLabel = valueLabel(loading);
    sdCardLabel = valueLabel(loading);
    usbLabel = valueLabel(loading);
    emmcLabel->setObjectName("emmcLabel");
    sdCardLabel->setObjectName("sdCardLabel");
    usbLabel->setObjectName("usbLabel");
    addRow("EMMC Test", emmcLabel);
    addRow("SD Card Test", sdCardLabel, false);
    addRow("USB Test", usbLabel);
}

void f_memoryTest::setEmmcLabel(QString text) { emmcLabel->setText(white(text)); }
void f_memoryTest::setSDCardLabel(QString text) { sdCardLabel->setText(white(text)); }
void f_memoryTest::setUSBLabel(QString text) { usbLabel->setText(white(text)); }

void f_memoryTest::showEvent(QShowEvent *) { sendAll({4037, 4039, 4041}, 0); }

void f_memoryTest::hideEvent(QHideEvent *) { sendAll({4037, 4039, 4041}, 1); }
