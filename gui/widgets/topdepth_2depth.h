// The header of second-level screens, 480 x 73: a title and one action
// button at the right (hidden until a screen shows it).
#pragma once
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

#include "widgetbutton.h"

class Ui_TopDepth_2depth {
  public:
    QWidget *body;
    QHBoxLayout *horizontalLayout_3;
    QLabel *icon_1;
    QLabel *arrow_icon;
    QLabel *icon_2;
    QWidget *textLayout;
    QHBoxLayout *horizontalLayout;
    QLabel *title;
    WidgetButton *btn_layout;
    QHBoxLayout *horizontalLayout_4;
    QWidget *widget_2;
    QHBoxLayout *horizontalLayout_2;
    QLabel *btn_icon;
    QLabel *btn_title;
    void setupUi(QWidget *w);
};

class TopDepth_2depth : public QWidget {
    Q_OBJECT
  public:
    explicit TopDepth_2depth(QWidget *parent = nullptr);
    ~TopDepth_2depth() override;

    void setTitle(QString text);
    void setTitleFont(QFont font);
    void setBtnTitle(QString text);
    void setBtnTitleFont(QFont font);
    void setBtnVisible(bool on);
    void setBtnIcon(QString path);
    void setIcon_1(QString path);
    void setIcon_2(QString path);
    void setTitleStyleSheet(QString) {}
    void setBtnTitleStyleSheet(QString) {}
    void setBackgroundStyleSheet(QString) {}

    QLabel *btn_title;
    QLabel *title;

  signals:
    void pressBtn();

  public slots:
    void touchPressBtn();
    void btnLock();
    void btnRelease();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    Ui_TopDepth_2depth *ui;
    bool locked = false;
    QTimer lockTimer;
};
