// A full-screen form with three picture places; kept small.
#pragma once
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

class Ui_TopDepth {
  public:
    QWidget *background;
    QWidget *widget;
    QVBoxLayout *verticalLayout;
    QWidget *widget_2;
    QGridLayout *gridLayout;
    QLabel *label;
    QLabel *label_2;
    QLabel *label_3;
    void setupUi(QWidget *w);
};

class TopDepth : public QWidget {
    Q_OBJECT
  public:
    explicit TopDepth(QWidget *parent = nullptr);
    ~TopDepth() override;

  private:
    Ui_TopDepth *ui;
};
