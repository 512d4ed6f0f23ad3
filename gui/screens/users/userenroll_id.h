// The screen "userEnroll_IDWindow": the user's key (customer number, 6 to 11
// characters) typed on the keypad and checked by term_main (1923 / 2923).
#pragma once
#include <QLabel>
#include <QString>

#include "guirecords.h"
#include "windowform.h"

class TopMenu;
class TopDepth_3depth;
class StepBar;
class TextEdit;

class UserEnroll_ID : public WindowForm {
    Q_OBJECT
  public:
    UserEnroll_ID(QWidget *parent, QString title);
    void RegCertiNumError(int result);
    void ShowPopup(int kind, int);
    QString getID();
    void setTopMenu();

    QString lastCall;

  public slots:
    void nextButtonTouch();
    void prevButtonTouch();
    void homeButtonTouch();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    QWidget *body;
    QWidget *center;
    TextEdit *uid;
    QLabel *info_1;
    QLabel *info_2;
    TopDepth_3depth *top_depth;
    TopMenu *top;
    StepBar *stepBar;
    uint8_t menu[GuiRec::REC_MENU_SIZE] = {};
    uint8_t user[GuiRec::REC_USER_SIZE] = {};
};
