// A second-level menu row: a title, an optional arrow and a highlight while
// the finger is down. Reports `press` when the tap is selected.
#pragma once
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

#include "widgetbutton.h"

class Ui_MenuButtonDepth2 {
  public:
    QHBoxLayout *horizontalLayout_2;
    QWidget *body;
    QWidget *titleLayout;
    QHBoxLayout *horizontalLayout;
    QLabel *menuTitle;
    QLabel *icon;
    void setupUi(QWidget *w);
};

class MenuButtonDepth2 : public WidgetButton {
    Q_OBJECT
  public:
    explicit MenuButtonDepth2(QWidget *parent = nullptr);
    ~MenuButtonDepth2() override;

    void setTitle(QString text);
    void setTitleFont(QFont font);
    void setTitleStyleSheet(QString sheet);
    void setVisibleArrowIcon(bool on);
    void setHeight(int h);
    void setPlayAnimation(bool on) { playAnimation = on; }
    // The row's designed width: its title layer is placed, not laid out.
    QSize sizeHint() const override;

    QLabel *icon;
    QLabel *menuTitle;
    QLabel *title;

  signals:
    void press();

  public slots:
    void updatePressAnim() {}
    void isSelected();

  protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

  private:
    Ui_MenuButtonDepth2 *ui;
    QTimer animTimer;
    bool playAnimation = true;
    QString normalStyle = "#titleLayout{border : 0px;}";
    QString pressStyle = "#titleLayout{background: #30434C;color : #ffffff;}";
};
