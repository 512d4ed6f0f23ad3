// The screen "userEnrollMenuWindow": the first step of an enrolment, where the
// administrator picks the authentication method of the new user.
#pragma once
#include <QLabel>
#include <QString>
#include <QVBoxLayout>

#include "guirecords.h"
#include "windowform.h"

class TopMenu;
class TopDepth_3depth;
class StepBar;
class ScrollMenuForm;
class MenuButtonDepth2;

class UserEnroll : public WindowForm {
    Q_OBJECT
  public:
    UserEnroll(QWidget *parent, QString title);

  public slots:
    void enrollCardOnly();
    void enrollFaceOnly();
    void enrollFaceOrCard();
    void enrollFaceAndCard();
    void enrollFaceAndID();
    void prevButtonTouch();
    void cancelButtonTouch();
    void homeButtonTouch();
    void nextButtonTouch();
    void Pressed1() {}

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void startWithMode(int mode);

    TopMenu *top;
    TopDepth_3depth *top_depth;
    StepBar *stepBar;
    QWidget *body;
    QLabel *info;
    ScrollMenuForm *center;
    QVBoxLayout *menuLayout;
    MenuButtonDepth2 *rows[5];
    uint8_t menu[GuiRec::REC_MENU_SIZE] = {};
};
