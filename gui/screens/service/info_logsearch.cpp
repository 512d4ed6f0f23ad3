#include "info_logsearch.h"

#include <QLabel>

#include "mainwindow.h"
#include "screennote.h"

Info_LogSearch::Info_LogSearch(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    QLabel *placeholder = new QLabel(title, this);
    placeholder->setObjectName("placeholder");
    placeholder->setGeometry(0, 40, 480, 60);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setStyleSheet("color : #8b98ab;");
}

void Info_LogSearch::UpdateUserLogCount(char *data) {
    uint32_t count = 0;
    if (data)
        count = (uint8_t)data[0] | (uint8_t)data[1] << 8 | (uint8_t)data[2] << 16 | (uint32_t)(uint8_t)data[3] << 24;
    SCREEN_NOTE(QString("UpdateUserLogCount(%1)").arg(count));
    if (count == 0)
        return;
    MainWindow *mw = MainWindow::getMainWindow();
    mw->SetUserLog(query);
    mw->changeWindow("info_logListWindow");
}
