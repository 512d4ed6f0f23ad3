// The screen "userEnroll_reCardTagWindow": a card already registered to
// another user is registered again for the user being enrolled (term_main
// deletes the card's previous owner on the save).
#pragma once
#include <QLabel>
#include <QString>
#include <QTimer>

#include "guirecords.h"
#include "windowform.h"

class TopMenu;
class TopDepth_3depth;
class StepBar;
class ScrollMenuForm;
class MainButton;

class UserEnroll_ReCardTag : public WindowForm {
    Q_OBJECT
  public:
    UserEnroll_ReCardTag(QWidget *parent, QString title);
    void cardTagOK() {}
    // The answer to the save (2920).
    void saveResult(unsigned char result);

    QString lastCall;

  public slots:
    void cardTagButtonTouch();
    void prevButtonTouch();
    void homeButtonTouch();
    void cancelButtonTouch();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    void leave(const char *title);

    TopMenu *top;
    TopDepth_3depth *top_depth;
    StepBar *stepBar;
    QLabel *info, *info_2, *cardImg, *cardimg_text;
    ScrollMenuForm *center;
    MainButton *button;
    QTimer saveAnswer;
    uint8_t menu[GuiRec::REC_MENU_SIZE] = {};
    uint8_t user[GuiRec::REC_USER_SIZE] = {};
};
