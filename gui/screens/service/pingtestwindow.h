// The screen "pingWindow": takes and checks the IPv4 address a ping test is
// to reach, then hands it back to the screen that opened it.
#pragma once
#include <QLabel>
#include <QPointer>
#include <QString>

#include "dialogform.h"
#include "textedit.h"
#include "topdepth_3depth.h"
#include "topmenu.h"
#include "windowform.h"

class PingTestWindow : public WindowForm {
    Q_OBJECT
  public:
    PingTestWindow(QWidget *parent, QString title);

    QString returnTitle;
    QString pingAddress;
    bool startRequest = false;
    TextEdit *ip;
    QLabel *info;
    // The refusal popup while it is open (tests, gallery).
    QPointer<DialogForm> popup;

    void setTopMenu();
    void ShowPopup(int code, int);
    int setIp(QString text);

  public slots:
    void nextButtonTouch();
    void prevButtonTouch();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

  private:
    TopMenu *top;
    TopDepth_3depth *topDepth;
};
