// The live view "liveWindow": the camera picture shows through the key colour;
// the screen draws the face frame and returns to standby when idle.
#pragma once
#include <QLabel>
#include <QRect>
#include <QString>
#include <QTimer>

#include "windowform.h"

class LiveView : public WindowForm {
    Q_OBJECT
  public:
    LiveView(QWidget *parent, QString title);
    void setTrackingBox(int p1, int p2, QRect box);
    void autoId(int length, char *data);
    void registerTouchErollButton();
    void updateWorkState(int workMode);
    void setLiveShowTimerReset();
    virtual void windowShowEvent();

    QRect trackingBox() const { return box; }
    int shownWorkState() const { return workState; }

  public slots:
    void enrollButtonTouch();
    void returnTimeout();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    QLabel *faceFrame;
    QLabel *banner;
    QTimer returnTimer;
    QRect box;
    int workState = 0;
};
