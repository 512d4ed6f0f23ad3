// A text box used as a button: a finished touch reports press(); the press
// itself never reaches the text (no cursor, no selection).
#pragma once
#include <QTextEdit>

class TextEditButton : public QTextEdit {
    Q_OBJECT
  public:
    explicit TextEditButton(QWidget *parent = nullptr) : QTextEdit(parent) {}

  signals:
    void press();

  protected:
    void mousePressEvent(QMouseEvent *) override {}
    void mouseMoveEvent(QMouseEvent *) override {}
    void mouseReleaseEvent(QMouseEvent *) override { emit press(); }
};
