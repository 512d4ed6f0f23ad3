// A rich-text field; nothing builds one yet.
#pragma once
#include <QTextEdit>

class TextField : public QTextEdit {
    Q_OBJECT
  public:
    explicit TextField(QWidget *parent = nullptr);
};
