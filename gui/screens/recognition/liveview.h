// The live view "liveWindow": the camera picture shows through the key colour
// #ff00ff that this screen paints over its centre; over it go up to nine face
// tracking boxes, the work-state banner and the touch targets (enrolment,
// customer number, menu). It returns to standby when idle. On a host with a
// display nothing stands behind the window, so the screen itself draws the
// simulated overlay plane (dev/fb1) where the key colour would let it through.
#pragma once
#include <QLabel>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QVector>

#include "guirecords.h"
#include "windowform.h"

class DialogForm;
class LabelButton;
class TopMenu;
class TrackingBoxForm;
class WidgetButton;

class LiveView : public WindowForm {
    Q_OBJECT
  public:
    LiveView(QWidget *parent, QString title);

    void setTrackingBox(int count, int index, QRect rect);
    void setLiveShowTimerReset();
    void autoId(int length, char *data);
    void updateWorkState(int workMode);
    void registerTouchErollButton();
    void initTrackingBox(int) {}
    void setDemoText(QString text);
    void windowOutEvent() override {}
    virtual void windowShowEvent() {}

    int liveSeconds() const { return standbySeconds; }
    bool liveTimerActive() const { return liveTimer.isActive(); }
    TrackingBoxForm *box(int i) const { return trackingBoxes.value(i); }
    int lastAutoIdNumber() const { return lastAutoId; }
    int shownWorkState() const { return workState; }
    // The rectangle of the last placement.
    QRect trackingBox() const { return lastBox; }

  public slots:
    void homeButtonTouch();
    void statePress();
    void liveEnd();
    void inputSub();
    void doorRing();
    void enrollButtonTouch();
    void trackingBoxHide();
    void verified();
    void refreshOverlay();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    void continueToStep();

    TopMenu *top;
    QWidget *center;
    WidgetButton *center_background;
    QLabel *label;
    QLabel *guide;
    LabelButton *enrollButton;
    QWidget *trackingZone;
    QWidget *buttonLayout;
    LabelButton *inputSubButton;
    LabelButton *doorRingButton;
    QWidget *noti_layer;
    QLabel *noti_text;
    QTimer liveTimer;
    QTimer trackingHideTimer;
    // Host with a display only: the overlay plane's picture and its refresh.
    QLabel *overlayPicture = nullptr;
    QTimer overlayTimer;
    QVector<TrackingBoxForm *> trackingBoxes;
    DialogForm *doorPopup;
    uint8_t menu[GuiRec::REC_MENU_SIZE] = {};
    uint8_t user[GuiRec::REC_USER_SIZE] = {};
    int standbySeconds = 180;
    int lastAutoId = 0;
    int workState = 0;
    QRect lastBox;
};
