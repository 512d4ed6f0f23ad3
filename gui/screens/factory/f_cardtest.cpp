#include "f_cardtest.h"

f_cardTest::f_cardTest(QWidget *parent, QString title)
    : FactoryFrame(parent, title, "Card Test", Look{}) {
    statusLabel = addBigLabel("Card tag");
}

void f_cardTest::showEvent(QShowEvent *) { sendAll({4029}, 0); }

void f_cardTest::hideEvent(QHideEvent *) { sendAll({4029}, 1); }
