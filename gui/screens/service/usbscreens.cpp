#include "usbscreens.h"

#include "dialogform.h"
#include "mainwindow.h"
#include "topmenu.h"

namespace UsbUi {

const QString KTR01 = "/mnt/usb/KTR01";

QString text(const char *key) { return MainWindow::getMainWindow()->getScript(key).script; }

QString textWithNumber(const char *key, int n) {
    QString t = text(key);
    if (t.contains("%1"))
        return t.replace("%1", QString::number(n));
    return t + " " + QString::number(n) + "%";
}

DialogForm *message(QWidget *parent, const char *key, bool sound) {
    if (sound)
        MainWindow::getMainWindow()->PlaySound(203);
    DialogForm *popup = new DialogForm(parent, 5000);
    popup->setObjectName(key);
    popup->setInfoText(text(key));
    popup->show();
    return popup;
}

TopMenu *topBar(QWidget *parent) {
    TopMenu *top = new TopMenu(parent);
    top->setObjectName("top");
    top->setGeometry(0, 0, 480, 100);
    top->setLeftButtonVisible(true);
    top->setLeftButtonImage("/ktr1/image/left_arrow.png");
    top->setRightButtonImage("/usr/img/ktr/resources/icons/top_menus/btn-gnb-home@3x.png");
    return top;
}

} // namespace UsbUi
