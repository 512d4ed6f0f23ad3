// The screen "enviWindow": the device settings menu leading to the face,
// screen and sound settings.
#pragma once
#include <QString>

#include "windowform.h"

class MenuButtonDepth2;
class TopDepth_2depth;

class environment : public WindowForm {
    Q_OBJECT
  public:
    environment(QWidget *parent, QString title);

  public slots:
    void move_FaceRecog();
    void move_screen();
    void move_sound();
    void move_door() {}
    void run_reboot();
    void homeButtonTouch();
    void prevButtonTouch();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    TopDepth_2depth *bar;
    MenuButtonDepth2 *rows[3];
};
