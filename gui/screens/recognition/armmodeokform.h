// Confirmation panel with an icon and one line of text.
#pragma once
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

class ArmModeOkForm : public QWidget {
    Q_OBJECT
  public:
    explicit ArmModeOkForm(QWidget *parent = nullptr);

    QLabel *icon;
    QVBoxLayout *labelLayout;
    QLabel *label;
};
