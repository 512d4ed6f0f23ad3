#include "depth3_button.h"

#include <QSpacerItem>

void Ui_Depth3_Button::setupUi(QWidget *w) {
    w->setObjectName("Depth3_Button");
    w->resize(200, 73);
    horizontalLayout = new QHBoxLayout(w);
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    iconLayout = new QWidget(w);
    iconLayout->setObjectName("iconLayout");
    iconLayout->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    iconLayout->setMinimumSize(40, 40);
    horizontalLayout_2 = new QHBoxLayout(iconLayout);
    horizontalLayout_2->setObjectName("horizontalLayout_2");
    // The form names its picture by resource path; the program has no
    // resources, so it shows nothing.
    icon = new QLabel(iconLayout);
    icon->setObjectName("icon");
    horizontalLayout_2->addWidget(icon);
    horizontalLayout->addWidget(iconLayout);
    textLayout = new QWidget(w);
    textLayout->setObjectName("textLayout");
    horizontalLayout_3 = new QHBoxLayout(textLayout);
    horizontalLayout_3->setObjectName("horizontalLayout_3");
    text = new QLabel(textLayout);
    text->setObjectName("text");
    text->setText(QString::fromUtf8("저장"));
    text->setStyleSheet("width: 85px; height: 22px; font-family: NotoSansCJKkr; font-size: 25px; "
                        "font-weight: 500; line-height: 1.28; text-align: center; color: #ffffff;");
    horizontalLayout_3->addWidget(text);
    horizontalLayout->addWidget(textLayout);
}

Depth3_Button::Depth3_Button(QWidget *parent) : QWidget(parent), ui(new Ui_Depth3_Button) { ui->setupUi(this); }

Depth3_Button::~Depth3_Button() { delete ui; }
