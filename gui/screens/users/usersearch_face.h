// The screen "userSearch_faceWindow": the live camera picture with a face
// guide while term_main looks for a known face. Opened by the shell when the
// camera is on; every departure switches camera, face processing and LEDs off.
#pragma once
#include <QString>
#include <QTimer>

#include "windowform.h"

class TopMenu;

class UserSearch_Face : public WindowForm {
    Q_OBJECT
  public:
    UserSearch_Face(QWidget *parent, QString title);
    void setTopMenu();

  public slots:
    void prevButtonTouch();
    void homeButtonTouch();
    void cancelButtonTouch();
    void timeOutDialog();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    TopMenu *top;
    QTimer noResultTimer;
};
