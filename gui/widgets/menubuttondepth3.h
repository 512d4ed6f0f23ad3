// A settings row: a title at the left, the screen's controls (toggles,
// drop-downs, steppers, fields) at the right. Silent; reports `press` when
// the tap is selected and the row is enabled.
#pragma once
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

#include "widgetbutton.h"

class Ui_MenuButtonDepth3 {
  public:
    QWidget *body;
    QHBoxLayout *horizontalLayout;
    QLabel *title;
    QWidget *customWidgetFrame;
    QHBoxLayout *horizontalLayout_7;
    QHBoxLayout *customWidgetLayout;
    void setupUi(QWidget *w);
};

class MenuButtonDepth3 : public WidgetButton {
    Q_OBJECT
  public:
    explicit MenuButtonDepth3(QWidget *parent = nullptr);
    ~MenuButtonDepth3() override;

    void setTitle(QString text);
    void setTitleFont(QFont font);
    void setTitleStyleSheet(QString sheet);
    QString text();
    void addCustomWidget(QWidget *w);
    // The i-th control added, or null (logged) past the end.
    QWidget *getCustomWidget(int i);
    void setAnimPlay(bool on) { animPlay = on; }
    void setHeight(int) {}
    void setDeleteIcon(QString) {}
    void setDeleteIconVisible(bool) {}
    // The row's designed size: its body is placed, not laid out.
    QSize sizeHint() const override { return QSize(480, 106); }

    QLabel *title;
    QHBoxLayout *customWidgetLayout;
    QWidget *customWidgetFrame;

  signals:
    void pressDeleteBtn();
    void press();

  public slots:
    void updatePressAnim() {}
    void deleteIconTouch();
    void isSelected();

  protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

  private:
    Ui_MenuButtonDepth3 *ui;
    bool animPlay = false;
    QTimer animTimer;
    int animInterval = 30;
};
