// The screen "networkMenuWindow": the network submenu leading to the TCP/IP
// and cloud settings, with the ping test and the (hidden) link tests.
#pragma once
#include <stdint.h>

#include <QPointer>
#include <QString>
#include <QTimer>

#include "dialogform.h"
#include "guirecords.h"
#include "windowform.h"

class MenuButtonDepth2;
class TopDepth_2depth;

class NetworkMenuForm : public WindowForm {
    Q_OBJECT
  public:
    NetworkMenuForm(QWidget *parent, QString title);

    void ShowWait(unsigned char kind);
    void ShowPopup(int kind, int);
    void GetTestResult(unsigned char kind, unsigned char result);
    // One ping of the address; true when it was answered within 250 ms.
    bool DoPingTest();
    void PingTestStart();

    // 3 or 8 while a link test waits, else the last answer's p2.
    int linkState() const { return linkTest; }

  public slots:
    void prevButtonTouch();
    void homeButtonTouch();
    void tcpButtonTouch();
    void cloudButtonTouch();
    void ddnsButtonTocuh();
    void cloudButtonTocuh();
    void testSWLinkTouch();
    void testDDNSLinkTouch();
    void testPingTouch();
    void updateFWTouch();
    void TestTimeout();
    void PingTestUpdate();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void showProgress();

    uint8_t menu[GuiRec::REC_MENU_SIZE];
    int linkTest = 0;
    QTimer resultTimer;
    QTimer pingTimer;
    QString pingAddress;
    int pingNumber = 0;
    int pingSuccess = 0;
    QPointer<DialogForm> progress;
    QPointer<DialogForm> waitPopup;
    TopDepth_2depth *bar;
    MenuButtonDepth2 *rows[6];
};
