// The screen "cloudWindow": use of the management server, its address and
// port, sent to term_main as 1986 with p1 2.
#pragma once
#include <stdint.h>
#include <QString>

#include "guirecords.h"
#include "servicekit.h"
#include "windowform.h"

class MenuButtonDepth3;
class TextEdit;
class ToggleButton;

class Cloud_Window : public WindowForm {
    Q_OBJECT
  public:
    Cloud_Window(QWidget *parent, QString title);
    void showPopup(int code, int);
    // 0 under 7 characters, -1 an octet above 255, else 1 with out[0..3] set.
    static int setIp(QString text, unsigned char *out);
    bool eventFilter(QObject *watched, QEvent *event) override;

  public slots:
    void prevButtonTouch();
    void saveButtonTouch();
    void useToggle(int index);

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    Svc::MenuFrame ui;
    ToggleButton *use;
    TextEdit *address, *port, *code, *password;
    MenuButtonDepth3 *codeRow, *passwordRow;
    int normalHeight = 625;
    uint8_t menu[GuiRec::REC_MENU_SIZE] = {0};
};
