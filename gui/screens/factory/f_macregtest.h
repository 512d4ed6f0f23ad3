// The screen "f_macRegTestWindow": the Ethernet address, filled from the jig's replies.
#pragma once
#include <stdint.h>

#include <QLineEdit>
#include <QString>

#include "factoryframe.h"

class f_macRegTest : public FactoryFrame {
    Q_OBJECT
  public:
    f_macRegTest(QWidget *parent, QString title);

    QLineEdit *macEdit;

    // The six bytes of the board's address.
    void showMac(const uint8_t *mac);

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};
