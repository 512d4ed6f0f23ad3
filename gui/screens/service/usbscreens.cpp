#include "usbscreens.h"

#include <QFont>
#include <QGraphicsDropShadowEffect>

#include "dialogform.h"
#include "shell.h"
#include "topmenu.h"

namespace UsbUi {

const QString KTR01 = "/mnt/usb/KTR01";

QString text(const char *key) { return Shell::get()->getScript(key).script; }

QString textWithNumber(const char *key, int n) {
    QString t = text(key);
    if (t.contains("%1"))
        return t.replace("%1", QString::number(n));
    return t + " " + QString::number(n) + "%";
}

DialogForm *message(QWidget *parent, const char *key, bool sound) {
    if (sound)
        Shell::get()->PlaySound(203);
    DialogForm *popup = new DialogForm(parent, 5000);
    popup->setObjectName(key);
    popup->setInfoText(text(key));
    popup->show();
    return popup;
}

void background(QWidget *screen) {
    QWidget *ground = new QWidget(screen);
    ground->setObjectName("background");
    ground->setGeometry(0, 0, 480, 800);
    ground->setFont(QFont("Noto Sans CJK KR Medium"));
}

void shadow(QWidget *bar) {
    auto *effect = new QGraphicsDropShadowEffect(bar);
    effect->setBlurRadius(10);
    effect->setOffset(0, 5);
    effect->setColor(QColor(0, 0, 0, 100));
    bar->setGraphicsEffect(effect);
}

TopMenu *topBar(QWidget *screen) {
    TopMenu *top = new TopMenu(screen);
    top->setObjectName("top");
    top->setGeometry(0, 0, 480, 100);
    top->setLeftButtonVisible(true);
    top->setLeftButtonImage("/ktr1/image/left_arrow.png");
    top->setRightButtonImage("/usr/img/ktr/resources/icons/top_menus/btn-gnb-home@3x.png");
    QObject::connect(top, SIGNAL(leftButtonTouch()), screen, SLOT(prevButtonTouch()));
    QObject::connect(top, SIGNAL(rightButtonTouch()), screen, SLOT(homeButtonTouch()));
    return top;
}

} // namespace UsbUi
