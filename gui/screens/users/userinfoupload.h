// The screen "userInfo_uploadWindow": how many users the terminal holds and
// how many are new, and the request to send the new or all users to the
// management server (1934). Its texts are its own, shown in English.
#pragma once
#include <QLabel>
#include <QString>
#include <QTimer>

#include "guirecords.h"
#include "usersearch.h"
#include "windowform.h"

class DialogForm;
class MenuButtonDepth3;

class UserInfoUpload : public WindowForm {
    Q_OBJECT
  public:
    UserInfoUpload(QWidget *parent, QString title);
    void setTopLayout();
    void setUserCount(int all, int fresh);
    void GetUserCount(int length, char *counters);
    void ShowPopup(int kind);
    void ShowUserSendResult(unsigned char p1, unsigned char result, char *data);
    void evtChangeLang();

    // How long an upload waits for its result.
    int uploadWaitMs = 180000;

  public slots:
    void prevButtonTouch();
    void homeButtonTouch();
    void newUserButtonTouch();
    void allUserButtonTouch();
    void PopupTimeout();
    void uploadWaitTimeout();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *) override {}

  private:
    uint32_t controllerType() const;
    void upload(uint8_t which);

    UserScreenBars bars;
    MenuButtonDepth3 *rows[2];
    QLabel *rowLabel[2];
    QLabel *countLabel[2];
    uint8_t menuSnapshot[GuiRec::REC_MENU_SIZE] = {};
    uint8_t userCounts[GuiRec::REC_COUNTERS_SIZE] = {};
    int newUserCount = 0;
    int allUserCount = 0;
    int language = 0;  // column of the text tables: 0 Korean, 1 English
    DialogForm *popupForm = nullptr;
    QTimer popupTimer;
    QTimer uploadWait;
};
