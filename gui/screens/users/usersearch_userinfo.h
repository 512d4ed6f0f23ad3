// The screen "userSearch_InfoWindow": the user a search found (customer
// number, authentication method, face and card registered) and its deletion.
// The change flow (save) is built but its button is not shown.
#pragma once
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "guirecords.h"
#include "textedit.h"
#include "usersearch.h"
#include "windowform.h"

class ComboBox;
class DialogForm;
class MenuButtonDepth3;
class ScrollMenuForm;


class UserSearch_userInfo : public WindowForm {
    Q_OBJECT
  public:
    UserSearch_userInfo(QWidget *parent, QString title);
    void setTopLayout();
    void setRegInfo(bool face, bool card);
    void GetUserInfo(unsigned char p1, unsigned char result, int length, char *record);
    void GetUserDelInfo(unsigned char p1, unsigned char result, int length, char *record);
    void ShowDeleteResult(unsigned char result);
    void ShowUserChangeResult(unsigned char result);
    void moveEnrollMode(unsigned char method);
    void ShowPopup(int kind, int seconds);
    // Formats a 13-character code into dst (at least 14 bytes, always terminated).
    static void ParsingPhoneNum(const char *src, char *dst, bool mask);
    void evtChangeLang();

    // The customer-number field (read-only on the terminal).
    TextEdit *userIdLabel;
    // How long a saved change waits for its answer.
    int changeWaitMs = 180000;

  public slots:
    void prevButtonTouch();
    void homeButtonTouch();
    void deleteButtonTouch();
    void saveButtonTouch();
    void linkTypeToggle1(int index);
    void linkTypeToggle2(int index);
    void cancelButtonTouch() {}
    void changeWaitTimeout();

  protected:
    bool eventFilter(QObject *obj, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    void leave(const char *title);
    UserScreenBars bars;
    ScrollMenuForm *list;
    MenuButtonDepth3 *rows[5];
    ComboBox *methodList;
    ComboBox *rightList;
    QLabel *faceLabel;
    QLabel *cardLabel;
    uint8_t userRecord[GuiRec::REC_USER_SIZE] = {};
    uint8_t menuSnapshot[GuiRec::REC_MENU_SIZE] = {};
    int loadedAuthMethod = 0;
    QPointer<DialogForm> pendingSavePopup;
    QTimer changeWait;
};
