#include "inoutokform.h"

#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

// A row centred between two expanding spacers, holding a widget of its own.
static QWidget *centredRow(QWidget *parent, const char *rowName, const char *innerName, const char *layoutName,
                           const char *innerLayoutName, QHBoxLayout **inner) {
    QWidget *row = new QWidget(parent);
    row->setObjectName(rowName);
    auto *h = new QHBoxLayout(row);
    h->setObjectName(layoutName);
    h->setSpacing(0);
    h->setContentsMargins(0, 0, 0, 0);
    h->addItem(new QSpacerItem(270, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    QWidget *mid = new QWidget(row);
    mid->setObjectName(innerName);
    *inner = new QHBoxLayout(mid);
    (*inner)->setObjectName(innerLayoutName);
    (*inner)->setSpacing(0);
    (*inner)->setContentsMargins(0, 0, 0, 0);
    h->addWidget(mid);
    h->addItem(new QSpacerItem(269, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return row;
}

InOutOkForm::InOutOkForm(QWidget *parent) : QWidget(parent) {
    setObjectName("InOutOkForm");
    resize(657, 320);
    setWindowTitle("Form");
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *v = new QVBoxLayout(this);
    v->setObjectName("verticalLayout");
    v->setSpacing(0);
    v->setContentsMargins(0, 0, 0, 40);
    QHBoxLayout *first, *second;
    QWidget *top = centredRow(this, "widget", "widget_3", "horizontalLayout", "horizontalLayout_2", &first);
    QWidget *bottom = centredRow(this, "widget_2", "widget_4", "horizontalLayout_3", "horizontalLayout_4", &second);
    v->addWidget(top);
    v->addWidget(bottom);
    QWidget *w3 = top->findChild<QWidget *>("widget_3");
    QWidget *w4 = bottom->findChild<QWidget *>("widget_4");
    inoutIcon = new QLabel("TextLabel", w3);
    inoutIcon->setObjectName("inoutIcon");
    inoutIcon->setScaledContents(true);
    inoutTitle = new QLabel("TextLabel", w3);
    inoutTitle->setObjectName("inoutTitle");
    first->addWidget(inoutIcon);
    first->addWidget(inoutTitle);
    inoutDate = new QLabel("TextLabel", w4);
    inoutDate->setObjectName("inoutDate");
    inoutTime = new QLabel("TextLabel", w4);
    inoutTime->setObjectName("inoutTime");
    second->addWidget(inoutDate);
    second->addWidget(inoutTime);
}
