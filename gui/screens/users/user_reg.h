// The first half of the older registration screens: the method (User_Reg),
// level and options (User_Reg_2) and the card re-registration question
// (User_Reg_Card_Err01). Their choices are fixed pictures of a choice.
#pragma once
#include <QMainWindow>

class User_Reg_Card_Err01 : public QMainWindow {
    Q_OBJECT
  public:
    explicit User_Reg_Card_Err01(QWidget *parent = nullptr);
};

class User_Reg : public QMainWindow {
    Q_OBJECT
  public:
    explicit User_Reg(QWidget *parent = nullptr);

  public slots:
    void homeButtonTouch() {}
    void prevButtonTouch() {}
    void cancelButtonTouch() { prevButtonTouch(); }
    void nextButtonTouch() {}
};

class User_Reg_2 : public QMainWindow {
    Q_OBJECT
  public:
    explicit User_Reg_2(QWidget *parent = nullptr);

  public slots:
    void homeButtonTouch();
    void prevButtonTouch();
    void nextButtonTouch();
    void cancelButtonTouch();
};
