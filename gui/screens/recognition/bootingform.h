// The boot screen "bootWindow": shown once after start-up when the start-up
// marker is missing; five seconds later it opens the standby screen (or the
// setup menu on a terminal never set up) and reports a finished upgrade.
#pragma once
#include <QHBoxLayout>
#include <QLabel>
#include <QString>

#include "windowform.h"

class BootingForm : public WindowForm {
    Q_OBJECT
  public:
    BootingForm(QWidget *parent, QString title);

    // The popup of the last upgrade report (null when none was shown).
    class DialogForm *upgradePopup() const { return reportPopup; }

  public slots:
    void bootEnd();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    void updateCompleteChecker();

    QHBoxLayout *horizontalLayout;
    QLabel *label;
    QString upgradeFailMarker = "/mnt/data/fw_upgrade_fail";
    QString upgradeOkMarker = "/mnt/data/fw_upgrade_ok";
    class DialogForm *reportPopup = nullptr;
    class QTimer *bootTimer;
};
