#include "f_pwrtest.h"

f_pwrTest::f_pwrTest(QWidget *parent, QString title)
    : FactoryFrame(parent, title, "Power test", Look{103, 100, 700, true}) {
    topDepth->setIcon_2("/usr/img/ktr/resources/icons/top_depth/btn_gnb_save.png");
    topDepth->setIcon_2Title("Save");
    topDepth->setIcon_2Visible(false);
    setStyleSheet("#center, #top{background:#171f30;}#infoLabel{background:rgba(0,0,0,120);}");
    groundShows(this, "#171f30");
    center->lower();
    statusLabel = addBigLabel("Running...");
}

void f_pwrTest::showEvent(QShowEvent *) { sendAll({4002}, 0); }

void f_pwrTest::hideEvent(QHideEvent *) { sendAll({4002}, 1); }
