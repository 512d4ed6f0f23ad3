// The recognition result "recognizeWindow": after a grant it shows the user
// text and photo and, by device mode, the four attendance keys, the meal
// payment page or the status alone; a key goes back to term_main as 2020 and
// a single-shot timer returns to the live view.
#pragma once
#include <QLabel>
#include <QString>
#include <QTimer>

#include "guirecords.h"
#include "windowform.h"

class HelloForm;
class LabelButton;
class TopMenu;

class RecognizeWindow : public WindowForm {
    Q_OBJECT
  public:
    enum EVENT_TYPE { EVENT_NONE = 0, EVENT_IN, EVENT_OUT, EVENT_BREAK, EVENT_RETURN };
    enum ARM_BTN_TYPE { ARM_NONE = 0 };

    RecognizeWindow(QWidget *parent, QString title);
    ~RecognizeWindow() override;

    void setUserID(QString text);
    void setThumbnail(int kind, QString name);
    void selectMenu(int show);
    void showPage();
    void timerReset(int seconds);
    void timerReset();
    void showConfirmMode(EVENT_TYPE) {}
    void showConfirmModeDate(QString, QString) {}
    void showArmMode(ARM_BTN_TYPE) {}
    void setHelloMent(QString) {}
    void uiInitialize() {}
    void setButtonFormLayout() {}
    void userInoutType(int v) { inoutType = v; }

    QString userText() const { return userIdText; }
    QString thumbnailPath() const { return thumbPath; }
    int paymentCount() const { return payCount; }
    bool resultTimerActive() const { return resultTimer.isActive(); }
    int resultTimerMs() const { return resultTimer.interval(); }

    int pageKind = 2;

  public slots:
    void menuButtonTouch();
    void homeButtonTouch();
    void armButtonTouch() {}
    void inButtonTouch();
    void outButtonTouch();
    void inDutyButtonTouch();
    void outDutyButtonTouch();
    void payButtonTouch();
    void payCountPlus();
    void payCountMinus();
    void cancelButtonTouch();
    void stateButtonTouch();
    void touchButton() {}
    void timerEnd();

  protected:
    void paintEvent(QPaintEvent *) override {}
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    void viewStateMode();
    void updatePaymentCount();
    void attendanceKey(int key, const char *textKey);
    static void hideRaise(QWidget *w, bool show);

    uint8_t menu[GuiRec::REC_MENU_SIZE] = {};
    QString userIdText;
    QString userFolder = "/mnt/data/user/";
    QString thumbFolder = "/mnt/data/thumb/";
    QString thumbPath;
    bool hasThumbnail = false;
    QTimer resultTimer;
    int resultSeconds = 3;
    int paymentSeconds = 5;
    int attendanceSeconds = 2;
    int payCount = 1;
    bool paid = false;
    int inoutType = 0;

    QWidget *body;
    TopMenu *top;
    QWidget *center;
    QWidget *viewForm;
    QWidget *buttonForm;
    HelloForm *hello;
    QWidget *cardLayout;
    QLabel *cardImg, *cardText;
    QWidget *hide_faceLayout;
    QLabel *hide_faceText, *hide_faceImg;
    QWidget *inout_button_layout;
    LabelButton *inButton, *outButton, *breakButton, *returnButton;
    QWidget *completedTnALayout;
    QLabel *completedTnaText, *completedTnaIcon;
    QWidget *check_layout;
    QLabel *check_text, *check_image;
    QWidget *food_layout;
    QLabel *food_pay_info;
    QWidget *food_count_layout;
    LabelButton *food_count_minus;
    QLabel *food_count_field;
    LabelButton *food_count_plus;
    LabelButton *food_cancel, *food_pay;
};
