#include "touchhexkeyform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QSignalMapper>

#include "boardpath.h"
#include "labelbutton.h"

static const char *kHexKeys[17] = {"0", "1", "2", "3", "4", "5", "6", "7", "8",
                                   "9", "A", "B", "C", "D", "E", "F", "BCK"};

TouchHexKeyForm::TouchHexKeyForm(QWidget *parent) : QWidget(parent) {
    resize(240, 320);
    setObjectName("TouchHexKeyForm");
    setWindowTitle("Form");
    setAttribute(Qt::WA_StyledBackground, true);
    gridLayout_2 = new QGridLayout(this);
    gridLayout_2->setObjectName("gridLayout_2");
    gridLayout_2->setSpacing(0);
    gridLayout_2->setContentsMargins(0, 0, 0, 0);
    centerLayout = new QGridLayout();
    centerLayout->setObjectName("centerLayout");
    centerLayout->setSpacing(2);
    centerLayout->setColumnMinimumWidth(2, 0);
    gridLayout_2->addLayout(centerLayout, 0, 0);
    setStyleSheet("#TouchKeyForm{background : #242d3f;}");
    QFont font("Noto Sans CJK KR");
    font.setPixelSize(25);
    font.setWeight(63);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -1.3);
    QSignalMapper *mapper = new QSignalMapper(this);
    for (int i = 0; i < 17; i++) {
        LabelButton *k = new LabelButton();
        k->setObjectName(QString("key%1").arg(kHexKeys[i]));
        k->setAlignment(Qt::AlignCenter);
        k->setFont(font);
        if (QString(kHexKeys[i]) == "BCK")
            k->setPixmap(QPixmap(boardPath("/usr/img/ktr/resources/icons/btn-delete-key.png")));
        else
            k->setText(kHexKeys[i]);
        k->normalStyle = "background : #171f30; color : #ffffff;";
        k->pressStyle = "background : qlineargradient(spread:pad, x1:0, y1:0, x2:1, y2:0, stop:0 rgba(99, 161, 255, "
                        "0), stop:1 rgba(61, 255, 255, 64));border : 0px;border-bottom : 3px solid "
                        "qlineargradient(spread:pad, x1:0, y1:0, x2:1, y2:0, stop:0 rgba(99, 161, 255, 255), stop:1 "
                        "rgba(61, 255, 255, 255));";
        k->setStyleSheet(k->normalStyle);
        centerLayout->addWidget(k, i / 3, i % 3);
        mapper->setMapping(k, QString(kHexKeys[i]));
        connect(k, SIGNAL(selected()), mapper, SLOT(map()));
    }
    connect(mapper, SIGNAL(mappedString(QString)), this, SLOT(keyPressAction(QString)));
}

void TouchHexKeyForm::keyPressAction(QString key) {
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return;
    int code;
    if (key == "BCK")
        code = Qt::Key_Backspace;
    else if (key.size() == 1 && key[0].isDigit())
        code = Qt::Key_0 + key[0].digitValue();
    else if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'F')
        code = Qt::Key_9;
    else
        return;
    QApplication::postEvent(focus, new QKeyEvent(QEvent::KeyPress, code, Qt::NoModifier, key == "BCK" ? "" : key));
}
