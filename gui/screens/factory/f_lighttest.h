// The screen "f_lightTestWindow".
#pragma once
#include <QString>
#include <QLabel>

#include "windowform.h"

class f_lightTest : public WindowForm {
    Q_OBJECT
  public:
    f_lightTest(QWidget *parent, QString title);

    QLabel *levelLabel;
};
