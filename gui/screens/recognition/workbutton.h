// An empty 240 x 320 panel kept for the attendance keys' layout.
#pragma once
#include <QWidget>

class WorkButton : public QWidget {
    Q_OBJECT
  public:
    explicit WorkButton(QWidget *parent = nullptr);
};
