// The title bar of the main screens, 480 x 100: a back button at the left and
// the clock at the right, whose area is a touch target of its own.
#pragma once
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

#include "widgetbutton.h"

class Ui_TopMenu {
  public:
    QWidget *body;
    WidgetButton *leftButton;
    QLabel *leftButtonIcon;
    WidgetButton *factory;
    QHBoxLayout *horizontalLayout;
    QLabel *label;
    void setupUi(QWidget *w);
};

class TopMenu : public QWidget {
    Q_OBJECT
  public:
    explicit TopMenu(QWidget *parent = nullptr);
    ~TopMenu() override;

    void setLeftButtonVisible(bool on);
    void setLeftButtonImage(QString path);
    void setRightButtonImage(QString) {}
    void setRightButtonVisible(bool) {}
    void setTopInfo(int) {}
    void startTimer() {}

  signals:
    void leftButtonTouch();
    void rightButtonTouch();
    void stateTextTouch();
    void dateLabelTouch();

  public slots:
    void showTime();
    void btnLock();
    void btnRelease();
    void leftBtnSlot();
    void rightBtnSlot();
    void stateBtnSlot();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    Ui_TopMenu *ui;
    bool locked = false;
    QTimer lockTimer;
    QTimer *clockTimer;
};
