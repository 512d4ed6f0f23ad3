#include "f_ledtest.h"

#include "shell.h"

static ToggleButton *toggle(const char *name, const char *left, const char *right) {
    ToggleButton *t = new ToggleButton;
    t->setObjectName(name);
    t->setFixedSize(212, 60);
    t->setLeftText(left);
    t->setRightText(right);
    t->setPressedButton(0);
    return t;
}

f_ledTest::f_ledTest(QWidget *parent, QString title) : FactoryFrame(parent, title, "LED Test", Look{}) {
    toggleButton = toggle("colorToggle", "RED", "GREEN");
    cardLed = toggle("cardLedToggle", "Off", "On");
    addRow("Set Color", toggleButton);
    addRow("Card LED", cardLed);
    connect(toggleButton, SIGNAL(valueChanged(int)), this, SLOT(setColorTouch(int)));
    connect(cardLed, SIGNAL(valueChanged(int)), this, SLOT(setCardLedTouch(int)));
}

void f_ledTest::showEvent(QShowEvent *) {
    factorySend(4012, 0, 0);
    setColorTouch(toggleButton->getPressedButton());
}

void f_ledTest::hideEvent(QHideEvent *) { factorySend(4012, 1, 0); }

void f_ledTest::setColorTouch(int side) { factorySend(4012, 3, (uint8_t)side); }

void f_ledTest::setCardLedTouch(int side) {
    factorySend(4012, 3, (uint8_t)(side + 2));
}

int f_ledTest::colorSide() const { return toggleButton->getPressedButton(); }
