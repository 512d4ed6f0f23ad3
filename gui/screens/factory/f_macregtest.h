// The screen "f_macRegTestWindow".
#pragma once
#include <QString>
#include <QLineEdit>

#include "windowform.h"

class f_macRegTest : public WindowForm {
    Q_OBJECT
  public:
    f_macRegTest(QWidget *parent, QString title);

    QLineEdit *macEdit;
};
