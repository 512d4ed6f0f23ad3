// The standby screen "stayWindow": a black screen with a large clock. Camera
// and infrared LED are off while it shows; a touch (or a person the presence
// sensor reports) wakes the terminal towards the live view. After the sleep
// delay the LCD sleeps; a touch wakes it.
#pragma once
#include <QLabel>
#include <QString>
#include <QTimer>

#include "windowform.h"

class WidgetButton;

class StayWindow : public WindowForm {
    Q_OBJECT
  public:
    StayWindow(QWidget *parent, QString title);
    // Called by the network handlers whatever screen is shown.
    void setSleepTimerReset();
    int sleepDelaySeconds() const { return sleepSeconds; }
    bool sleepTimerActive() const { return sleepTimer.isActive(); }
    void windowOutEvent() override {}

  public slots:
    void centerTouch();
    void showTime();
    void burnTimer();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    QWidget *body;
    WidgetButton *center;
    QLabel *stay_clock;
    QLabel *logoImage;
    QLabel *background;
    QTimer clockTimer;
    QTimer sleepTimer;
    int sleepSeconds = 300;
};
