// The screen "usbMenuWindow": asks term_main to mount the stick, polls it,
// offers the export, import and firmware rows and shows term_main's
// progress and results in a wait, a progress and result popups.
#pragma once
#include <stdint.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "guirecords.h"
#include "windowform.h"

class DialogForm;
class MenuButtonDepth2;
class QShowEvent;
class QHideEvent;
class ScrollMenuForm;
class TopDepth_2depth;
class TopMenu;

class UsbMenu : public WindowForm {
    Q_OBJECT
  public:
    UsbMenu(QWidget *parent, QString title);

    void showUsbMenu(int show);
    void UpdateUsbInfo(unsigned char p1, unsigned char p2);
    void ShowWait(int code);
    void CloseWait();
    void ShowPopup(int code, int seconds);
    void ClosePopup();
    void ShowUsbGetResult(unsigned char p1, unsigned char p2);
    void ShowUsbSetResult(unsigned char p1, unsigned char p2);
    void ShowFwUpgrade(unsigned char p1, unsigned char p2);
    void ShowUsbProgress(unsigned char p1, unsigned char p2);
    void showPercent(unsigned char p1, unsigned char p2);

  public slots:
    void prevButtonTouch();
    void homeButtonTouch();
    int mount_usb();
    void showFileSelecter(QString kind);
    void showDirSelecter(QString kind);
    void outLogData();
    void PopupTimeout();
    void UsbCheckTimeout();
    void UsbCheckMountTimeout();
    void NoReplyTimeout();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    MenuButtonDepth2 *addRow(const char *key, bool inList);
    DialogForm *keptPopup(QPointer<DialogForm> &slot, const char *name);
    void openSelector(const QString &kind);
    void showProgress(const QString &text);
    // Every USB reply restarts the no-reply count of an open wait.
    void replied();

    TopMenu *top;
    TopDepth_2depth *topDepth;
    ScrollMenuForm *list;
    QList<MenuButtonDepth2 *> rows;      // the thirteen rows, in the order of their keys
    QList<MenuButtonDepth2 *> dataRows;  // the nine rows shown while the stick is ready
    uint8_t menu[GuiRec::REC_MENU_SIZE] = {0};
    bool usbReady = false;
    QTimer checkTimer, pollTimer, popupTimer, noReplyTimer;
    QPointer<DialogForm> waitPopup, progressPopup;
    bool waitShown = false;
    int copyPercent = 0;
    int popupCode = 0, popupSeconds = 0;
    bool popupOpen = false;
};
