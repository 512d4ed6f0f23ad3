// A 240 x 320 hexadecimal keypad; kept small. A key posts its key press to
// the focus widget.
#pragma once
#include <QGridLayout>
#include <QString>
#include <QWidget>

class TouchHexKeyForm : public QWidget {
    Q_OBJECT
  public:
    explicit TouchHexKeyForm(QWidget *parent = nullptr);

  public slots:
    void keyPressAction(QString key);

  private:
    QGridLayout *gridLayout_2;
    QGridLayout *centerLayout;
};
