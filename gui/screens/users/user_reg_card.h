// The second half of the older registration screens: the card tag
// (user_reg_card, a touch on the card stands for the tag), the face
// registration (User_Reg_Face, a timer stands for the capture) and its end
// (User_Reg_Complete). They send nothing and store nothing.
#pragma once
#include <QLabel>
#include <QMainWindow>
#include <QString>
#include <QTimer>

class AnimationPlayWidget;

class user_reg_card : public QMainWindow {
    Q_OBJECT
  public:
    explicit user_reg_card(QWidget *parent = nullptr);

  public slots:
    void homeButtonTouch();
    void prevButtonTouch();
    void cancelButtonTouch();
    void cardEventTouch();
};

class User_Reg_Face : public QMainWindow {
    Q_OBJECT
  public:
    explicit User_Reg_Face(QWidget *parent = nullptr);
    int progress() const { return percent; }

  public slots:
    void checkEnrollState();
    void eventButtonTouch();

  private:
    QTimer timer;
    int paused = 1;
    int shownPaused = 1;
    int percent = 0;
    int gaugeHeight = 124;
    QString percentText;
    QWidget *labelLayout;
    QWidget *progressLabelLayout;
    QLabel *progressLabel;
    QWidget *progressBar;
};

class User_Reg_Complete : public QMainWindow {
    Q_OBJECT
  public:
    explicit User_Reg_Complete(QWidget *parent = nullptr);

  public slots:
    void endEvent();
};
