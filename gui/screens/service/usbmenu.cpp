#include "usbmenu.h"

#include <QLabel>

#include "mainwindow.h"
#include "screennote.h"

UsbMenu::UsbMenu(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    QLabel *placeholder = new QLabel(title, this);
    placeholder->setObjectName("placeholder");
    placeholder->setGeometry(0, 40, 480, 60);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setStyleSheet("color : #8b98ab;");
}

void UsbMenu::UpdateUsbInfo(unsigned char p1, unsigned char p2) {
    SCREEN_NOTE(QString("UpdateUsbInfo(%1,%2)").arg(p1).arg(p2));
}

void UsbMenu::ShowUsbGetResult(unsigned char p1, unsigned char p2) {
    SCREEN_NOTE(QString("ShowUsbGetResult(%1,%2)").arg(p1).arg(p2));
}

void UsbMenu::ShowUsbSetResult(unsigned char p1, unsigned char p2) {
    SCREEN_NOTE(QString("ShowUsbSetResult(%1,%2)").arg(p1).arg(p2));
}

void UsbMenu::ShowFwUpgrade(unsigned char p1, unsigned char p2) {
    SCREEN_NOTE(QString("ShowFwUpgrade(%1,%2)").arg(p1).arg(p2));
}

void UsbMenu::ShowUsbProgress(unsigned char p1, unsigned char p2) {
    SCREEN_NOTE(QString("ShowUsbProgress(%1,%2)").arg(p1).arg(p2));
}

void UsbMenu::showPercent(unsigned char p1, unsigned char p2) {
    SCREEN_NOTE(QString("showPercent(%1,%2)").arg(p1).arg(p2));
}
