#include "f_nettest.h"

f_netTest::f_netTest(QWidget *parent, QString title)
    : FactoryFrame(parent, title, "Net Rs422 Test", Look{}) {
    statusLabel = addBigLabel("Running...");
}

void f_netTest::showEvent(QShowEvent *) { sendAll({4024}, 0); }

void f_netTest::hideEvent(QHideEvent *) { sendAll({4024}, 1); }
