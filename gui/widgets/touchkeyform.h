// The shared on-screen keypad. Only what the shell calls is here so far.
#pragma once
#include <QString>
#include <QWidget>

class TouchKeyForm : public QWidget {
    Q_OBJECT
  public:
    explicit TouchKeyForm(QWidget *parent = nullptr);
    void showInit();
    void setOptButtonText(QString text);

  private:
    QString optText;
};
