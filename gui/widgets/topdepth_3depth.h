// The header of third-level screens, 505 x 73: a title and two action
// buttons (save, next, cancel) with a divider; one lock for both buttons.
#pragma once
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "widgetbutton.h"

class Ui_TopDepth_3depth {
  public:
    QHBoxLayout *horizontalLayout_8;
    QWidget *body;
    QHBoxLayout *horizontalLayout_7;
    QWidget *textLayout;
    QVBoxLayout *verticalLayout;
    QLabel *label;
    QWidget *textLayout_2;
    QHBoxLayout *horizontalLayout_6;
    WidgetButton *btn0_layout;
    QHBoxLayout *horizontalLayout;
    QWidget *ic_layout_0;
    QLabel *ic0;
    QLabel *ic0_title;
    QWidget *divide_layout;
    QHBoxLayout *horizontalLayout_5;
    QLabel *divide;
    WidgetButton *btn1_layout;
    QHBoxLayout *horizontalLayout_4;
    QWidget *ic_layout_1;
    QLabel *ic1;
    QLabel *ic1_title;
    void setupUi(QWidget *w);
};

class TopDepth_3depth : public QWidget {
    Q_OBJECT
  public:
    explicit TopDepth_3depth(QWidget *parent = nullptr);
    ~TopDepth_3depth() override;

    void setTitle(QString text);
    void setTitleFont(QFont font);
    void setIcon_1Title(QString text);
    void setIcon_1Font(QFont font);
    void setIcon_2Title(QString text);
    void setIcon_2Font(QFont font);
    void setIcon_1Visible(bool on);
    void setIcon_2Visible(bool on);
    void setDividedVisible(bool on);
    void setIcon_1(QString path);
    void setIcon_2(QString path);
    void setTitleStyleSheet(QString) {}
    void setIcon_1StyleSheet(QString) {}
    void setIcon_2StyleSheet(QString) {}
    void setBackgroundStyleSheet(QString) {}

    QLabel *label;
    QLabel *ic0_title;
    QLabel *ic1_title;

  signals:
    void pressBtn1();
    void pressBtn2();

  public slots:
    void btnLock();
    void btnRelease();
    void pressBtn1Slot();
    void pressBtn2Slot();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    Ui_TopDepth_3depth *ui;
    bool locked = false;
    QTimer lockTimer;
};
