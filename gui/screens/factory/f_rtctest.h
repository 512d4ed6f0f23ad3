// The screen "f_rtcTestWindow": the board's clock, once a second, filled from the jig's replies.
#pragma once
#include <QDateTime>
#include <QLineEdit>
#include <QString>

#include "factoryframe.h"

class f_rtcTest : public FactoryFrame {
    Q_OBJECT
  public:
    f_rtcTest(QWidget *parent, QString title);

    QLineEdit *dateTimeEdit;

  public slots:
    void showTime(const QDateTime &now);

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};
