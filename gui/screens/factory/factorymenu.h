// The screen "factoryMenuWindow": the hidden menu of the hardware test
// screens, the four-try ping test and the board restart.
#pragma once
#include <QString>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "dialogform.h"
#include "menubuttondepth2.h"
#include "scrollmenuform.h"
#include "topdepth_2depth.h"
#include "topmenu.h"
#include "windowform.h"

class FactoryMenu : public WindowForm {
    Q_OBJECT
  public:
    FactoryMenu(QWidget *parent, QString title);

    bool factoryMode = false;
    QString pingDestination;
    DialogForm *progress;
    // The latest result popup, for the tests and the gallery.
    QPointer<DialogForm> resultPopup;

    void setTopMenu();
    void pingTestStart();
    int doPingTest();

  public slots:
    void prevButtonTouch();
    void touchPwrTest();
    void touchLcdTest();
    void touchSoundTest();
    void touchLedTest();
    void touchIoTest();
    void touchTofSensorTest();
    void touchLightSensorTest();
    void touchNetTest();
    void touchCamTest();
    void touchCardTest();
    void touchFwVerTest();
    void touchRtcTest();
    void touchMemoryTest();
    void touchMacRegTest();
    void touchPingTest();
    void touchRestart();
    void touchMemoryReset();
    void pingTestUpdate();
    void touchReboot();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *) override {}

  private:
    TopMenu *top;
    TopDepth_2depth *topDepth;
    ScrollMenuForm *list;
    QVBoxLayout *column;
    int tryNumber = 0;
    int successCount = 0;
    QTimer pingTimer;
};
