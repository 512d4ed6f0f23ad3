// A two-sided selector (left or right) made of two label buttons.
#pragma once
#include <QFont>
#include <QHBoxLayout>
#include <QString>
#include <QWidget>

#include "labelbutton.h"

class Ui_ToggleButton {
  public:
    QHBoxLayout *horizontalLayout;
    LabelButton *left;
    LabelButton *right;
    void setupUi(QWidget *toggle);
};

class ToggleButton : public QWidget {
    Q_OBJECT
  public:
    explicit ToggleButton(QWidget *parent = nullptr);
    ~ToggleButton() override;

    void setLeftText(QString text);
    void setRightText(QString text);
    void setFont(QFont font);
    void setPressedButton(int i);
    int getPressedButton();
    void setDisabled(bool d);
    void setPlaySound(bool on);

    LabelButton *left;
    LabelButton *right;

  signals:
    void valueChanged(int);

  public slots:
    void press(int i);

  private:
    Ui_ToggleButton *ui;
    int pressedButton = -1;
    bool disabled = false;
    QString selectedStyle;
    QString unselectedStyle;
    QString disabledSelectedStyle;
    QString disabledUnselectedStyle;
};
