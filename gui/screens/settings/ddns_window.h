// The screen "ddnsWindow": the dynamic-DNS server, its port, the contract
// number and the peer IP use (snapshot bytes 260-279), saved with 1987.
#pragma once
#include <stdint.h>

#include <QString>

#include "guirecords.h"
#include "windowform.h"

class MenuButtonDepth3;
class TextEdit;
class ToggleButton;
class TopDepth_3depth;

class ddns_window : public WindowForm {
    Q_OBJECT
  public:
    ddns_window(QWidget *parent, QString title);
    void SetDDNSResult(char p1, char p2);
    static int setIp(QString text, unsigned char *out);
    void ShowPopup(int kind, int arg);

  public slots:
    void prevButtonTouch();
    void homeButtonTouch();
    void saveButtonTouch();
    void serverIpToggle(int value);
    void peerIpToggle(int value);

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    uint8_t menu[GuiRec::REC_MENU_SIZE];
    TopDepth_3depth *bar;
    MenuButtonDepth3 *rows[6];
    ToggleButton *use, *peer;
    TextEdit *server, *port, *contract, *mac;
};
