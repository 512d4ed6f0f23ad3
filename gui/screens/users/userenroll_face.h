// The screen "userEnroll_FaceWindow": guides the user in front of the camera,
// starts term_main's face enrolment (1922), shows its progress (3001), saves
// the user (1920, 2029) and waits for the answer to the save (2920).
#pragma once
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QVariant>

#include "guirecords.h"
#include "windowform.h"

class TopMenu;
class MainButton;

class UserEnroll_Face : public WindowForm {
    Q_OBJECT
  public:
    UserEnroll_Face(QWidget *parent, QString title);
    void enrollResult(unsigned char kind, int length, char *data);
    void enrollPercent(int step);
    void setTrackingBox(QRect box);
    // The answer to the save (2920).
    void saveResult(unsigned char result);
    void updateFaceIn() { inactivityTimer.start(20000); }
    void setAngle(float a, float b) { angles[0] = a, angles[1] = b; }
    void setGuideBoxText(int, int) {}
    void ShowPopup(int kind, int);
    int pass() const { return enrollPass; }
    int state() const { return enrollState; }

    QString lastCall;

  signals:
    void signal_userEnrollment(QVariant);

  public slots:
    void enrollStart();
    void prevButtonTouch();
    void homeButtonTouch();
    void enrollFail();
    void trackingBoxHide();
    void enrollCompleted();
    void cancelButtonTouch();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    void setPercent(int step);
    void setEnrollState(int state);
    void setTopMenu();
    void cancelAndStandBy();
    void playGuide(const char *file);

    QWidget *body, *center, *cam_layout, *progress_layout, *trackingHelpLay, *glasses_guide;
    QLabel *trackingBox, *percent, *face_guide, *trackingHelp, *glasses_info, *glasses_movie;
    MainButton *start_button;
    TopMenu *top;
    uint8_t user[GuiRec::REC_USER_SIZE] = {};
    uint8_t menu[GuiRec::REC_MENU_SIZE] = {};
    uint8_t sendRecord[GuiRec::REC_USER_SIZE] = {};
    int enrollPass = 0;
    int enrollState = 0;
    bool capturing = false;
    bool leaving = false;
    QTimer inactivityTimer;
    QTimer boxTimer;
    QTimer saveAnswer;
    QPointer<QMovie> guideMovie;
    float angles[2] = {0, 0};
};
