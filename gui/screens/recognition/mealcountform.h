// A full-screen popup listing the four meals with a count beside each; it
// closes itself after its time-out or, when asked, on a screen change.
#pragma once
#include <QDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QString>
#include <QTimer>

#include "labelbutton.h"

class MealCountForm : public QDialog {
    Q_OBJECT
  public:
    MealCountForm(QWidget *parent, int timeoutMs);

    void setbreakfastText(QString t) { breakfast->setText(t); }
    void setlunchText(QString t) { lunch->setText(t); }
    void setdinnerText(QString t) { dinner->setText(t); }
    void setsupperText(QString t) { supper->setText(t); }
    void setbreakfast_countText(QString t) { breakfast_count->setText(t); }
    void setlunch_countText(QString t) { lunch_count->setText(t); }
    void setdinner_countText(QString t) { dinner_count->setText(t); }
    void setsupper_countText(QString t) { supper_count->setText(t); }
    void setmealTextFont(QFont f);
    // Only ever hides the dimmed background.
    void setDisableBackground(bool on);
    void checkWindowChange(bool on) { closeOnWindowChange = on; }

    QLabel *breakfast, *lunch, *dinner, *supper;
    QLabel *breakfast_count, *lunch_count, *dinner_count, *supper_count;
    LabelButton *okButton;

  public slots:
    void timeOut();
    void okTouch();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    QLabel *background;
    QHBoxLayout *buttonLayout;
    QTimer timer;
    int timeoutMs;
    int hideDelayMs = 350;
    bool closeOnWindowChange = false;
};
