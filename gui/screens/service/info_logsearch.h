// The screen "info_logSearchWindow".
#pragma once
#include <QString>

#include "windowform.h"

class Info_LogSearch : public WindowForm {
    Q_OBJECT
  public:
    Info_LogSearch(QWidget *parent, QString title);
    void UpdateUserLogCount(char *data);

    QString lastCall;
};
