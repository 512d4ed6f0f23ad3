// The screen "f_lcdTouchTestWindow": five targets to touch, in the corners
// and the centre; the fifth returns to the LCD test screen.
#pragma once
#include <QLabel>
#include <QPushButton>
#include <QString>

#include "windowform.h"

class f_lcd_touchTest : public WindowForm {
    Q_OBJECT
  public:
    f_lcd_touchTest(QWidget *parent, QString title);

  public slots:
    void clickLT();
    void clickRT();
    void clickC();
    void clickLB();
    void clickRB();
    void updateLabel();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    void touch(int i);

    int touched = 0;
    QString message;
    bool done[5] = {false, false, false, false, false};  // LT, RT, C, LB, RB
    QPushButton *buttons[5];
    QLabel *label;
};
