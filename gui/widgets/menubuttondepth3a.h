// A row with a title and a delete icon; the icon reports `pressDeleteBtn`,
// the row its taps through `selected`.
#pragma once
#include <QHBoxLayout>
#include <QLabel>

#include "labelbutton.h"
#include "widgetbutton.h"

class Ui_MenuButtonDepth3a {
  public:
    QHBoxLayout *horizontalLayout;
    QLabel *title;
    LabelButton *icon_delete;
    void setupUi(QWidget *w);
};

class MenuButtonDepth3a : public WidgetButton {
    Q_OBJECT
  public:
    explicit MenuButtonDepth3a(QWidget *parent = nullptr);
    ~MenuButtonDepth3a() override;

    QLabel *title;
    LabelButton *icon_delete;

  signals:
    void pressDeleteBtn();
    void press();

  private:
    Ui_MenuButtonDepth3a *ui;
};
