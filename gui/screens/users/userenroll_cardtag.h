// The screen "userEnroll_cardTagWindow": waits for the card of the user being
// enrolled (2921); a card-only user is saved here (1920 / 2920), the face
// methods go on to the face step with the camera on.
#pragma once
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "guirecords.h"
#include "windowform.h"

class TopMenu;
class TopDepth_3depth;
class StepBar;
class DialogForm;

class UserEnroll_CardTag : public WindowForm {
    Q_OBJECT
  public:
    UserEnroll_CardTag(QWidget *parent, QString title);
    void cardTagOK();
    void RegCardError(int code);
    void RegProcessRestartAsk(unsigned char result);
    void SetCardResult(unsigned char result, unsigned char p2, char *card);
    void ShowPopup(int kind, int);

    QString lastCall;

  public slots:
    void prevButtonTouch();
    void homeButtonTouch();
    void cancelButtonTouch();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    TopMenu *top;
    TopDepth_3depth *top_depth;
    StepBar *stepBar;
    QLabel *info;
    QWidget *center;
    QLabel *cardImg;
    QPointer<DialogForm> restartPopup;
    // No answer to a save within its time counts as a failed save.
    QTimer saveAnswer;
    uint8_t menu[GuiRec::REC_MENU_SIZE] = {};
    uint8_t user[GuiRec::REC_USER_SIZE] = {};
};
