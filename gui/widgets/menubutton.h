// A 480 x 150 row: a title above a place for the screen's own widgets.
#pragma once
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "widgetbutton.h"

class Ui_MenuButton {
  public:
    QVBoxLayout *verticalLayout;
    QWidget *body;
    QHBoxLayout *horizontalLayout;
    QLabel *title;
    QWidget *customWidgetFrame;
    QHBoxLayout *horizontalLayout_7;
    QHBoxLayout *customWidgetLayout;
    void setupUi(QWidget *w);
};

class MenuButton : public WidgetButton {
    Q_OBJECT
  public:
    explicit MenuButton(QWidget *parent = nullptr);
    ~MenuButton() override;
    void addCustomWidget(QWidget *w);

    QLabel *title;

  private:
    Ui_MenuButton *ui;
};
