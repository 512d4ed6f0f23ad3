// The screen "info_logListWindow".
#pragma once
#include <QString>

#include "windowform.h"

class Info_logList : public WindowForm {
    Q_OBJECT
  public:
    Info_logList(QWidget *parent, QString title);
    void ShowUserLogList(unsigned char p1, unsigned char p2, char *data);

    QString lastCall;
};
