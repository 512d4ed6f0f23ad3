// The screen "upgradingWindow": covers the display while a network firmware
// is installed, until the terminal restarts.
#pragma once
#include <QLabel>
#include <QString>

#include "windowform.h"

class upgradingWindow : public WindowForm {
    Q_OBJECT
  public:
    upgradingWindow(QWidget *parent, QString title);

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    QLabel *img, *main_info, *sub_info;
};
