#include "inputsub.h"

#include <QLabel>

#include "dialogform.h"
#include "mainwindow.h"
#include "pmapi.h"
#include "screennote.h"

InputSub::InputSub(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    QLabel *placeholder = new QLabel(title, this);
    placeholder->setObjectName("placeholder");
    placeholder->setGeometry(0, 40, 480, 60);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setStyleSheet("color : #8b98ab;");
}

void InputSub::getResult(unsigned char result) {
    SCREEN_NOTE(QString("getResult(%1)").arg(result));
    if (result == 0) {
        MainWindow::getMainWindow()->changeWindow("liveWindow");
    } else if (result == 1) {
        DialogForm *popup = new DialogForm(this, 3000);
        Pm::setText(popup->infoText, MainWindow::getMainWindow()->getScript("Error_NoRegisteredCustomerNumber"));
        popup->show();
    }
}
