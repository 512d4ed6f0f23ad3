// The screen "info_conWindow".
#pragma once
#include <QString>

#include "windowform.h"

class info_conWindow : public WindowForm {
    Q_OBJECT
  public:
    info_conWindow(QWidget *parent, QString title);
    void UpdateHostInfo(unsigned char p1, int length, char *data);

    QString lastCall;
};
