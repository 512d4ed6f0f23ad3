// The screen "f_netTestWindow": starts its jig test while shown and shows
// one status text.
#pragma once
#include <QLabel>
#include <QString>

#include "factoryframe.h"

class f_netTest : public FactoryFrame {
    Q_OBJECT
  public:
    f_netTest(QWidget *parent, QString title);

    QLabel *statusLabel;

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};
