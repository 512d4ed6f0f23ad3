// A widget that reports a release; nothing builds one yet.
#pragma once
#include <QWidget>

class LayoutButton : public QWidget {
    Q_OBJECT
  public:
    explicit LayoutButton(QWidget *parent = nullptr);
  signals:
    void press();
  protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
