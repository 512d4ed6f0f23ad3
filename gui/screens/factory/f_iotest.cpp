#include "f_iotest.h"

#include "shell.h"

f_ioTest::f_ioTest(QWidget *parent, QString title)
    : FactoryFrame(parent, title, "Relay/Exit/Tamper/Tof Test", Look{}) {
    relayType = new ToggleButton;
    relayType->setObjectName("relayType");
    relayType->setFixedSize(212, 60);
    relayType->setLeftText("N.O.");
    relayType->setRightText("N.C.");
    relayType->setPressedButton(0);
    addRow("Relay Type", relayType);
    const char *names[] = {"exitButtonResult", "tamperResult", "tofResult", "rs422Result"};
    QLabel **labels[] = {&exitButtonResult, &tamperResult, &tofResult, &rs422Result};
    for (int i = 0; i < 4; i++) {
        *labels[i] = valueLabel("");
        (*labels[i])->setObjectName(names[i]);
        (*labels[i])->setStyleSheet("color : white; font-weight : 500;");
    }
    addRow("Exit Button", exitButtonResult);
    addRow("Tamper", tamperResult);
    distanceButton = addRow("TofSensor", tofResult);
    distanceButton->setObjectName("tofRow");
    // "Detected( 0400 mm)" is wider than a row's usual control; the short
    // title leaves the room.
    distanceButton->customWidgetFrame->setMaximumWidth(300);
    addRow("RS422", nullptr, false);
    rs422Result->setParent(this);
    rs422Result->hide();
    connect(relayType, SIGNAL(valueChanged(int)), this, SLOT(relayTypeTouch(int)));
    connect(distanceButton, SIGNAL(selected()), this, SLOT(tofBtnTouch()));
}

void f_ioTest::showEvent(QShowEvent *) { sendAll({4014, 4016, 4018}, 0); }

void f_ioTest::hideEvent(QHideEvent *) { sendAll({4014, 4016, 4018}, 1); }

void f_ioTest::relayTypeTouch(int side) { factorySend(4014, 3, (uint8_t)side); }

// The distance reading joins the sensor's result while on; kept across visits.
void f_ioTest::tofBtnTouch() {
    Shell *mw = Shell::get();
    mw->factoryTofTest = !mw->factoryTofTest;
}

int f_ioTest::relaySide() const { return relayType->getPressedButton(); }

void f_ioTest::showExitButton(int state) { exitButtonResult->setText(state == 0 ? "Press" : "Release"); }

void f_ioTest::showTamper(int state) { tamperResult->setText(state == 0 ? "Closed" : "Open"); }

void f_ioTest::showTof(int state, const QString &reading) {
    QString text = state == 0 ? "Not Detected" : "Detected";
    Shell *mw = Shell::get();
    if (mw && mw->factoryTofTest)
        text += "( " + reading + ")";
    tofResult->setText(text);
}

void f_ioTest::showRs422(int state) { rs422Result->setText(state == 0 ? "T-R Open" : "T-R Short"); }
