// The screen "f_cardTestWindow": starts its jig test while shown and shows
// one status text.
#pragma once
#include <QLabel>
#include <QString>

#include "factoryframe.h"

class f_cardTest : public FactoryFrame {
    Q_OBJECT
  public:
    f_cardTest(QWidget *parent, QString title);

    QLabel *statusLabel;

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};
