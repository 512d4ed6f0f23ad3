// The screen "tcpIpWindow": static address or DHCP for eth0 (snapshot bytes
// 225-252), saved with 1986. The link rows of the same section (direction,
// server address and port, poll time, UPnP, reader number) are built and
// filled but not offered; their bytes travel back as they were.
#pragma once
#include <stdint.h>

#include <QPointer>
#include <QString>
#include <QTimer>

#include "guirecords.h"
#include "networkhelper.h"
#include "windowform.h"

// Reads "a.b.c.d" (digits and dots, at most seven digits a group, an empty
// group 0) into the four numbers; 1 when the text held exactly three dots, 0
// for an empty text, any other character, a longer group or another count of
// dots. Numbers above 255 are the caller's to refuse.
int parsingIpAddress(char *text, int *a, int *b, int *c, int *d);

class ComboBox;
class DialogForm;
class MenuButtonDepth3;
class PlusMinusButton;
class QVBoxLayout;
class TextEdit;
class ToggleButton;
class TopDepth_3depth;

class TCP_Window : public WindowForm {
    Q_OBJECT
  public:
    TCP_Window(QWidget *parent, QString title);
    void SetNetworkResult(char p1, char p2);
    void evtChangeLang();
    void displayIpAddress();
    static int setIp(QString text, unsigned char *out);
    void ShowPopup(int kind, int arg);
    void ShowWait();
    void closeWait();
    bool isWaiting() const { return waiting; }

    // The message of a network settings screen: kinds 0 done, 1 failed,
    // 2-11 refused input (sound 203 for 1-11); 5 s, a new popup each.
    static DialogForm *networkPopup(QWidget *screen, int kind);
    // The bars and the list of both network screens, wired to the screen's
    // prevButtonTouch, homeButtonTouch and saveButtonTouch; the list's rows.
    static QVBoxLayout *networkFrame(WindowForm *screen, TopDepth_3depth **bar);
    // The read-only MAC field of both network screens.
    static TextEdit *macField(int width);

    // How long a save waits for term_main's answer.
    int waitMs = 180000;

  public slots:
    void prevButtonTouch();
    void homeButtonTouch();
    void saveButtonTouch();
    void lineTypeToggle(int mode);
    void linkTypeToggle(int direction);
    void swPollTime(int value);
    void upnpStatus(int value);
    void checkReaderNumMinMax(QString text);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private slots:
    void waitTimeout();

  private:
    uint8_t menu[GuiRec::REC_MENU_SIZE];
    int direction = 0;
    QPointer<DialogForm> waitPopup;
    bool waiting = false;
    QTimer waitTimer;
    NetworkHelper net;

    TopDepth_3depth *bar;
    MenuButtonDepth3 *modeRow, *addressRow, *gatewayRow, *maskRow, *macRow;
    MenuButtonDepth3 *linkRow, *serverRow, *portRow, *readerRow, *upnpRow, *pollRow;
    ToggleButton *mode, *upnp;
    TextEdit *address, *gateway, *mask, *mac, *server, *port, *reader;
    ComboBox *link;
    PlusMinusButton *poll;
};
