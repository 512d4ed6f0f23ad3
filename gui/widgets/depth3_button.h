// An icon-and-text button form (save); kept small.
#pragma once
#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

class Ui_Depth3_Button {
  public:
    QHBoxLayout *horizontalLayout;
    QWidget *iconLayout;
    QHBoxLayout *horizontalLayout_2;
    QLabel *icon;
    QWidget *textLayout;
    QHBoxLayout *horizontalLayout_3;
    QLabel *text;
    void setupUi(QWidget *w);
};

class Depth3_Button : public QWidget {
    Q_OBJECT
  public:
    explicit Depth3_Button(QWidget *parent = nullptr);
    ~Depth3_Button() override;

  private:
    Ui_Depth3_Button *ui;
};
