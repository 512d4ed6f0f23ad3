// A fixed guide header: a four-cell step strip (last step current) above a
// text box.
#pragma once
#include <QHBoxLayout>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

class Ui_TopGuideInfo {
  public:
    QVBoxLayout *verticalLayout;
    QWidget *step_bar;
    QHBoxLayout *horizontalLayout;
    QWidget *step_frame;
    QHBoxLayout *horizontalLayout_3;
    QWidget *step_cell_01;
    QWidget *step_cell_02;
    QWidget *step_cell_03;
    QWidget *step_cell_04;
    QTextEdit *textEdit;
    void setupUi(QWidget *w);
};

class TopGuideInfo : public QWidget {
    Q_OBJECT
  public:
    explicit TopGuideInfo(QWidget *parent = nullptr);
    ~TopGuideInfo() override;

  private:
    Ui_TopGuideInfo *ui;
};
