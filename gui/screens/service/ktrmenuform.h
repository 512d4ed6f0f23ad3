// The screen "ktrMenuWindow".
#pragma once
#include <QString>

#include "windowform.h"

class KtrMenuForm : public WindowForm {
    Q_OBJECT
  public:
    KtrMenuForm(QWidget *parent, QString title);
  protected:
    void showEvent(QShowEvent *event) override;
};
