#include "f_toftest.h"

f_tofTest::f_tofTest(QWidget *parent, QString title)
    : FactoryFrame(parent, title, "TOF Sensor Test", Look{}) {
    statusLabel = addBigLabel("Running...");
}

void f_tofTest::showEvent(QShowEvent *) { sendAll({4020}, 0); }

void f_tofTest::hideEvent(QHideEvent *) { sendAll({4020}, 1); }
