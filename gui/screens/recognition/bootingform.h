// The boot screen "bootWindow": shown at start when the start-up marker is
// missing; it hands over to the standby screen when booting is done.
#pragma once
#include <QLabel>
#include <QString>
#include <QTimer>

#include "windowform.h"

class BootingForm : public WindowForm {
    Q_OBJECT
  public:
    BootingForm(QWidget *parent, QString title);

  public slots:
    void bootEnd();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    QLabel *message;
    QTimer bootTimer;
};
