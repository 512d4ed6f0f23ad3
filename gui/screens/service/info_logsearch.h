// The screen "info_logSearchWindow": period, kind of event, method and an
// optional customer number; asks term_main for the count and opens the list.
#pragma once
#include <stdint.h>
#include <QPointer>
#include <QString>

#include "guirecords.h"
#include "servicekit.h"
#include "windowform.h"

class ComboBox;
class DialogForm;
class TextEdit;

class Info_LogSearch : public WindowForm {
    Q_OBJECT
  public:
    Info_LogSearch(QWidget *parent, QString title);
    // The count reply 2976 (u32 little-endian), whether or not shown.
    void UpdateUserLogCount(int length, char *data);
    void ShowPopup(int code, int);
    bool eventFilter(QObject *watched, QEvent *event) override;

  public slots:
    void evtChangeLang();
    void setPeriod(int index);
    void setViewType(int index);
    void setAuthMethod(int index);
    void searchButtonTouch();
    void prevButtonTouch();
    void homeButtonTouch();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    Svc::MenuFrame ui;
    ComboBox *period, *viewType, *authMethod;
    TextEdit *customerId;
    uint8_t query[GuiRec::REC_USERLOG_SIZE] = {0};  // GUI_USERLOG
    uint8_t userIdFlag = 0;
    bool searchPending = false;
    QPointer<DialogForm> wait;
    uint8_t menu[GuiRec::REC_MENU_SIZE] = {0};
};
