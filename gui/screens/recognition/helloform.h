// A greeting panel (photo and a rich-text line) inside the result screen; the
// result screen keeps it hidden.
#pragma once
#include <QLabel>
#include <QWidget>

class HelloForm : public QWidget {
    Q_OBJECT
  public:
    explicit HelloForm(QWidget *parent = nullptr);

    QWidget *pixLayout;
    QLabel *pix;
    QWidget *labelLayout;
    QLabel *label;
};
