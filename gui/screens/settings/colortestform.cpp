#include "colortestform.h"

#include <QEvent>
#include <QFont>
#include <QVBoxLayout>

#include "menubuttondepth3.h"
#include "scrollmenuform.h"
#include "shell.h"
#include "textedit.h"
#include "topdepth_2depth.h"
#include "topmenu.h"

ColorTestForm::ColorTestForm(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    QWidget *background = new QWidget(this);
    background->setObjectName("background");
    background->setGeometry(0, 0, 480, 800);
    background->setFont(QFont("Noto Sans CJK KR Medium"));
    top = new TopMenu(this);
    top->setObjectName("top");
    top->setGeometry(0, 0, 480, 100);
    top->setLeftButtonVisible(true);
    top->setLeftButtonImage("/ktr1/image/left_arrow.png");
    connect(top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
    topDepth = new TopDepth_2depth(this);
    topDepth->setObjectName("top_depth");
    topDepth->setGeometry(0, 102, 480, 73);
    topDepth->setTitle(QString());
    list = new ScrollMenuForm(this);
    list->setObjectName("center");
    list->setGeometry(0, 175, 480, listHeight);
    auto *column = new QVBoxLayout;
    column->setAlignment(Qt::AlignTop);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int i = 1; i <= 5; i++) {
        auto *row = new MenuButtonDepth3;
        row->setObjectName(QString("row_%1").arg(i));
        row->setFixedHeight(106);
        auto *field = new TextEdit;
        field->setObjectName(QString("field_%1").arg(i));
        field->setFixedSize(212, 56);
        field->setMaxLength(6);
        field->installEventFilter(this);
        row->addCustomWidget(field);
        column->addWidget(row);
        fields << field;
    }
    list->setMenuLayout(column);
}

// The fields hand the keypad over themselves; here only the colour, the
// idle timer and the dropped drag-leave.
bool ColorTestForm::eventFilter(QObject *watched, QEvent *event) {
    auto *field = qobject_cast<TextEdit *>(watched);
    if (!field || !fields.contains(field))
        return WindowForm::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragLeave:
        return true;
    case QEvent::MouseButtonRelease:
        // Unchecked on purpose: a test tool for whatever the technician types.
        if (field->text().size() == 6)
            field->setStyleSheet(QString("background-color : #%1;").arg(field->text()));
        break;
    case QEvent::KeyPress:
        Shell::get()->ResetMenuTimer();
        break;
    default:
        break;
    }
    return false;
}

void ColorTestForm::prevButtonTouch() { Shell::get()->changeWindow("enviScreenWindow"); }
