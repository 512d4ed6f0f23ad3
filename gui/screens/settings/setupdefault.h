// The screen "setupDefaultWindow": clears the event logs, the settings or
// everything, after a question, with a wait popup until term_main answers.
#pragma once
#include <QPointer>
#include <QString>
#include <QTimer>

#include "windowform.h"

#include "dialogform.h"
class MenuButtonDepth2;
class TopDepth_3depth;

class SetupDefault : public WindowForm {
    Q_OBJECT
  public:
    SetupDefault(QWidget *parent, QString title);
    void ShowWait();
    void ShowPopup(int kind, int seconds);
    void ShowResetResult(unsigned char kind, unsigned char error);
    DialogForm *waitPopup() const { return wait; }

  public slots:
    void prevButtonTouch();
    void homeButtonTouch();
    void logButtonTouch();
    void setupButtonTouch();
    void allButtonTouch();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void requestReset(const char *question, int kind);

    TopDepth_3depth *bar;
    MenuButtonDepth2 *rows[3];
    QPointer<DialogForm> question;
    QPointer<DialogForm> wait;
    // An answer that never comes (link down, dropped under another screen)
    // must not leave the wait popup up for good.
    QTimer waitLimit;
};
