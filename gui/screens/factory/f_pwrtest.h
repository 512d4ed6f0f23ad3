// The screen "f_pwrTestWindow": starts its jig test while shown and shows
// one status text.
#pragma once
#include <QLabel>
#include <QString>

#include "factoryframe.h"

class f_pwrTest : public FactoryFrame {
    Q_OBJECT
  public:
    f_pwrTest(QWidget *parent, QString title);

    QLabel *statusLabel;

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};
