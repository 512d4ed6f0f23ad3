// The standby screen "stayWindow": the first active screen and the target of
// the menu idle timer.
#pragma once
#include <QLabel>
#include <QString>
#include <QTimer>

#include "windowform.h"

class StayWindow : public WindowForm {
    Q_OBJECT
  public:
    StayWindow(QWidget *parent, QString title);
    void setSleepTimerReset();
    int sleepCountdown() const { return sleepCount; }

  public slots:
    void sleepTick();
    void clockTick();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    QLabel *clock;
    QLabel *date;
    QLabel *message;
    QTimer sleepTimer;
    QTimer clockTimer;
    int sleepCount = 60;
};
