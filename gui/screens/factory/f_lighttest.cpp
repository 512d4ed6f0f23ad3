#include "f_lighttest.h"

f_lightTest::f_lightTest(QWidget *parent, QString title)
    : FactoryFrame(parent, title, "Light Sensor Test", Look{}) {
    levelLabel = addBigLabel("Running...");
}

void f_lightTest::showEvent(QShowEvent *) { sendAll({4022}, 0); }

void f_lightTest::hideEvent(QHideEvent *) { sendAll({4022}, 1); }

void f_lightTest::showLevel(int level) { levelLabel->setText(QString("Level : %1").arg(level)); }
