// The form of the main window: its size, style sheet and central widget.
#pragma once
#include <QCoreApplication>
#include <QMainWindow>
#include <QWidget>

class Ui_MainWindow {
  public:
    QWidget *centralWidget;
    QWidget *widget;
    void setupUi(QMainWindow *window);
};
