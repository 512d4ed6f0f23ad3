#include "cloud_window.h"

#include <QLabel>

#include "mainwindow.h"
#include "pmapi.h"
#include "dialogform.h"
#include "screennote.h"

Cloud_Window::Cloud_Window(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    QLabel *placeholder = new QLabel(title, this);
    placeholder->setObjectName("placeholder");
    placeholder->setGeometry(0, 40, 480, 60);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setStyleSheet("color : #8b98ab;");
}

void Cloud_Window::showPopup(int kind, int seconds) {
    SCREEN_NOTE(QString("showPopup(%1,%2)").arg(kind).arg(seconds));
    if (kind != 0)
        return;
    DialogForm *popup = new DialogForm(this, seconds * 1000);
    Pm::setText(popup->infoText, MainWindow::getMainWindow()->getScript("ListItem_NetworkConfigurationComplete"));
    popup->show();
}
