// The screen "userSearch_idWindow": the administrator types a customer
// number (6 to 11 characters) and term_main looks it up (1973 p1 3).
#pragma once
#include <QString>

#include "entryform.h"
#include "windowform.h"

class UserSearch_ID : public WindowForm {
    Q_OBJECT
  public:
    UserSearch_ID(QWidget *parent, QString title);
    void setTopMenu();
    void ShowPopup(int kind, int seconds);
    void evtChangeLang();
    bool getUserSearch_ID_Flag();
    void setUserSearch_ID_Flag(bool on);

  public slots:
    void prevButtonTouch();
    void nextButtonTouch();
    void homeButtonTouch();
    void cancelButtonTouch();

  protected:
    bool eventFilter(QObject *obj, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    EntryForm ui;
    // From the next button to the following routed 2973 (the shell clears it).
    bool searchFlag = false;
};
