#include "touchkeyform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QSignalMapper>

#include "boardpath.h"
#include "labelbutton.h"
#include "textedit.h"

static const char *kDigits[12] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "ENG", "0", "BCK"};
static const char *kLetters[12] = {"ABC", "DEF", "GHI", "JKL", "MNO", "PQR",
                                   "STU", "VW",  "XYZ", "012", "OK",  "BCK"};

TouchKeyForm::TouchKeyForm(QWidget *parent) : QWidget(parent) {
    for (int i = 0; i < 12; i++) {
        keyText[KEY_DIGITS][i] = kDigits[i];
        keyText[KEY_LETTERS][i] = kLetters[i];
    }
    resize(480, 322);
    setWindowTitle("Form");
    setObjectName("TouchKeyForm");
    setAttribute(Qt::WA_StyledBackground, true);
    horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    centerLayout = new QGridLayout();
    centerLayout->setObjectName("centerLayout");
    QMargins m = centerLayout->contentsMargins();
    centerLayout->setContentsMargins(15, m.top(), 15, 15);
    centerLayout->setSpacing(2);
    centerLayout->setColumnMinimumWidth(2, 0);
    horizontalLayout->addLayout(centerLayout);
    setStyleSheet("#TouchKeyForm{background : #242d3f;}");

    QFont font("Noto Sans CJK KR");
    font.setPixelSize(25);
    font.setWeight(63);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -1.3);
    QSignalMapper *mapper = new QSignalMapper(this);
    for (int i = 0; i < 12; i++) {
        LabelButton *k = new LabelButton();
        k->setObjectName(QString("key%1").arg(i));
        k->setAlignment(Qt::AlignCenter);
        k->setFont(font);
        if (keyText[KEY_DIGITS][i] == "BCK")
            k->setPixmap(QPixmap(boardPath("/usr/img/ktr/resources/icons/btn-delete-key.png")));
        else
            k->setText(keyText[KEY_DIGITS][i]);
        k->normalStyle = "margin: 1px; border: 2px solid #5b7b8b; border-radius: 15px; background: #000000; "
                         "color: #ffffff;";
        k->pressStyle = "margin: 1px; border: 2px solid #75a2b9; border-radius: 15px; background: #30434c; "
                        "color: #ffffff;";
        k->disableStyle = "margin: 1px; border: 2px solid #2b3447; border-radius: 15px; background: #000000; "
                          "color: #ffffff;";
        k->setStyleSheet(k->normalStyle);
        centerLayout->addWidget(k, i / 3, i % 3);
        keys.append(k);
        mapper->setMapping(k, i);
        connect(k, SIGNAL(selected()), mapper, SLOT(map()));
    }
    connect(mapper, SIGNAL(mappedInt(int)), this, SLOT(keyPressAction(int)));
    tapTimer = new QTimer(this);
    tapTimer->setSingleShot(true);
    connect(tapTimer, SIGNAL(timeout()), this, SLOT(inputCompletAction()));
}

TextEdit *TouchKeyForm::target() { return qobject_cast<TextEdit *>(QApplication::focusWidget()); }

void TouchKeyForm::showInit() {
    setKeyType(KEY_DIGITS);
    lastKey = -1;
}

void TouchKeyForm::setKeyType(KEY_TYPE type) {
    if (type == KEY_DIGITS || type == KEY_LETTERS) {
        for (int i = 0; i < keys.size(); i++)
            keys[i]->setText(keyText[type][i]);
    }
    keyType = type;
}

void TouchKeyForm::inputCompletAction() { lastKey = -1; }

void TouchKeyForm::keyPressAction(int index) {
    if (index < 0 || index >= 12)
        return;
    const QString text = keyText[keyType == KEY_LETTERS ? KEY_LETTERS : KEY_DIGITS][index];
    TextEdit *field = target();
    if (text.size() == 1) {
        if (field)
            field->insert(text);
    } else if (text == "BCK") {
        lastKey = -1;
        if (field)
            QApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, ""));
    } else if (text == "OK") {
        lastKey = -1;
    } else if (text == "ENG") {
        lastKey = -1;
        setKeyType(KEY_LETTERS);
    } else if (text == "012") {
        lastKey = -1;
        setKeyType(KEY_DIGITS);
    } else {
        // A letter key: the same key again steps the last letter, whatever
        // the cursor; another key starts a new letter at the cursor.
        if (index == lastKey) {
            tapIndex = (tapIndex + 1) % text.size();
            if (field) {
                QString t = field->text();
                t.chop(1);
                field->setText(t + text[tapIndex]);
            }
        } else {
            lastKey = index;
            tapIndex = 0;
            if (field)
                field->insert(text.left(1));
        }
        tapTimer->start(tapTimeoutMs);
    }
}

// By key text; nothing connects it.
void TouchKeyForm::keyPressAction(QString key) {
    TextEdit *field = target();
    if (key.size() == 1) {
        // Once: a posted key press as well would type the digit twice.
        if (field)
            field->insert(key);
    } else if (key == "BCK") {
        if (field)
            QApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, ""));
    } else if (key == "ENG") {
        setKeyType(KEY_LETTERS);
    } else if (key == "012") {
        setKeyType(KEY_DIGITS);
    } else if (key == "OPT" && field) {
        // Cycle the first character through the field's option characters.
        QString opt = field->getOptKey();
        if (opt.isEmpty())
            return;
        QString t = field->text();
        const QChar first = t.isEmpty() ? QChar() : t[0];
        int i = t.isEmpty() ? -1 : opt.indexOf(first);
        if (i < 0)
            field->setText(opt[0] + t);
        else
            field->setText(t.replace(first, opt[(i + 1) % opt.size()]));
    }
}
