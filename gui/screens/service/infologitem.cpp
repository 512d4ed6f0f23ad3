#include "infologitem.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "widgetbutton.h"

InfoLogItem::InfoLogItem(QWidget *parent) : QWidget(parent) {
    setObjectName("InfoLogItem");
    setFixedSize(480, 117);
    auto *row = new QHBoxLayout(this);
    row->setSpacing(0);
    // The list's TOP and END buttons lie over the rows from x 376: the
    // row's texts end left of them.
    row->setContentsMargins(30, 0, 104, 0);
    date = new QLabel(this);
    date->setObjectName("date");
    date->setMaximumWidth(180);
    date->setStyleSheet("color : #ffffff;");
    row->addWidget(date);
    widget = new WidgetButton(this);
    widget->setObjectName("widget");
    auto *column = new QVBoxLayout(widget);
    column->setSpacing(2);
    column->setContentsMargins(0, 5, 0, 0);
    id = new QLabel(widget);
    id->setObjectName("id");
    id->setAlignment(Qt::AlignBottom | Qt::AlignRight);
    id->setStyleSheet("color : #ffffff;");
    column->addWidget(id);
    auto *line = new QHBoxLayout;
    line->setObjectName("widget_2");
    line->setSpacing(0);
    line->setContentsMargins(0, 0, 0, 0);
    key = new QLabel(widget);
    key->setObjectName("key");
    key->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    key->setStyleSheet("color : #8b98ab;");
    key->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    thumbnail = new QLabel(widget);
    thumbnail->setObjectName("thumbnail");
    thumbnail->setAlignment(Qt::AlignTop | Qt::AlignRight);
    thumbnail->setStyleSheet("color : #8b98ab;");
    line->addWidget(key);
    line->addWidget(thumbnail);
    column->addLayout(line);
    row->addWidget(widget);
    connect(widget, SIGNAL(selected()), this, SLOT(touchThumbButton()));
}

void InfoLogItem::touchThumbButton() { emit touch(thumbPath); }
