// The screen "info_logSearchWindow".
#pragma once
#include <stdint.h>
#include <QString>

#include "windowform.h"

class Info_LogSearch : public WindowForm {
    Q_OBJECT
  public:
    Info_LogSearch(QWidget *parent, QString title);
    void UpdateUserLogCount(char *data);

    QString lastCall;

  private:
    uint8_t query[40] = {0};  // GUI_USERLOG of the search
};
