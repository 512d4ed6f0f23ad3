#include "f_soundtest.h"

#include <QSignalBlocker>

#include "shell.h"

f_soundTest::f_soundTest(QWidget *parent, QString title)
    : FactoryFrame(parent, title, "Sound Test", Look{}) {
    statusLabel = valueLabel("");
    statusLabel->setObjectName("soundNumber");
    statusLabel->setStyleSheet("color : white; font-weight : 500;");
    MenuButtonDepth3 *play = addRow("Play Sound List", statusLabel);
    play->setObjectName("playRow");
    volume = new PlusMinusButton;
    volume->setObjectName("volume");
    volume->setFixedSize(212, 70);
    volume->setMinVal(0);
    volume->setMaxVal(100);
    volume->setUnitSize(10);
    volume->setVal(10);
    // The stepper's own text colour is the palette's black, unseen on this ground.
    volume->setLabelStyleSheet("color : #ffffff;");
    addRow("Set Volume", volume)->setObjectName("volumeRow");
    connect(play, SIGNAL(selected()), this, SLOT(soundPlayTouch()));
    connect(volume, SIGNAL(changeVal(int)), this, SLOT(volumeSetTouch(int)));
}

void f_soundTest::showEvent(QShowEvent *) {
    volume->setScriptForm(Shell::get()->getScript("Arg_PlusMinusDecoPercent"));
    volumeSetTouch(100);
}

void f_soundTest::soundPlayTouch() { factorySend(4008, 0, 0); }

void f_soundTest::volumeSetTouch(int v) {
    {
        QSignalBlocker quiet(volume);  // one frame per change
        volume->setVal(v);
    }
    factorySend(4010, 3, (uint8_t)v);
}

void f_soundTest::showPlayedNumber(int number) { statusLabel->setText(QString("Number - No %1").arg(number)); }
