#include "topdepth.h"

#include <QSpacerItem>

static QLabel *place(QWidget *parent, const char *name, int side) {
    QLabel *l = new QLabel(parent);
    l->setObjectName(name);
    l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    l->setMinimumSize(side, side);
    l->setText("TextLabel");
    return l;
}

void Ui_TopDepth::setupUi(QWidget *w) {
    w->setObjectName("TopDepth");
    w->resize(480, 800);
    background = new QWidget(w);
    background->setObjectName("background");
    background->setGeometry(0, 0, 480, 73);
    background->setStyleSheet("");
    widget = new QWidget(w);
    widget->setObjectName("widget");
    widget->setGeometry(0, 100, 480, 700);
    verticalLayout = new QVBoxLayout(widget);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    widget_2 = new QWidget(widget);
    widget_2->setObjectName("widget_2");
    gridLayout = new QGridLayout(widget_2);
    gridLayout->setObjectName("gridLayout");
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    label = place(widget_2, "label", 238);
    label_2 = place(widget_2, "label_2", 238);
    label_3 = place(widget_2, "label_3", 240);
    gridLayout->addWidget(label, 0, 0);
    gridLayout->addWidget(label_2, 0, 1);
    gridLayout->addWidget(label_3, 2, 0, 1, 2);
    verticalLayout->addWidget(widget_2);
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

TopDepth::TopDepth(QWidget *parent) : QWidget(parent), ui(new Ui_TopDepth) { ui->setupUi(this); }

TopDepth::~TopDepth() { delete ui; }
