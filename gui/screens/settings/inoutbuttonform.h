// A strip of the four attendance buttons (work in, work out, going out,
// return): the first tap after a show is reported and locks all four.
#pragma once
#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

#include "widgetbutton.h"

class Ui_InOutButtonForm {
  public:
    QHBoxLayout *horizontalLayout;
    WidgetButton *buttons[4];
    QLabel *texts[4];
    QLabel *bottoms[4];
    void setupUi(QWidget *form);
};

class InOutButtonForm : public QWidget {
    Q_OBJECT
  public:
    explicit InOutButtonForm(QWidget *parent = nullptr);
    ~InOutButtonForm() override;

  signals:
    void inCall();
    void outCall();
    void outDutyCall();
    void inDutyCall();

  public slots:
    void pressIn() { pressed(0); }
    void pressOut() { pressed(1); }
    void pressOutDuty() { pressed(2); }
    void pressInDuty() { pressed(3); }

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void pressed(int i);

    Ui_InOutButtonForm *ui;
    bool down = false;
};
