#include "menubutton.h"

void Ui_MenuButton::setupUi(QWidget *w) {
    w->setObjectName("MenuButton");
    w->resize(480, 150);
    verticalLayout = new QVBoxLayout(w);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(5);
    verticalLayout->setContentsMargins(15, 0, 15, 0);
    body = new QWidget(w);
    body->setObjectName("body");
    horizontalLayout = new QHBoxLayout(body);
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    title = new QLabel(body);
    title->setObjectName("title");
    title->setText("Title");
    horizontalLayout->addWidget(title);
    verticalLayout->addWidget(body);
    customWidgetFrame = new QWidget(w);
    customWidgetFrame->setObjectName("customWidgetFrame");
    customWidgetFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    horizontalLayout_7 = new QHBoxLayout(customWidgetFrame);
    horizontalLayout_7->setObjectName("horizontalLayout_7");
    horizontalLayout_7->setSpacing(0);
    horizontalLayout_7->setContentsMargins(20, 0, 20, 0);
    customWidgetLayout = new QHBoxLayout();
    customWidgetLayout->setObjectName("customWidgetLayout");
    customWidgetLayout->setSpacing(0);
    horizontalLayout_7->addLayout(customWidgetLayout);
    verticalLayout->addWidget(customWidgetFrame);
}

MenuButton::MenuButton(QWidget *parent) : WidgetButton(parent), ui(new Ui_MenuButton) {
    ui->setupUi(this);
    title = ui->title;
}

MenuButton::~MenuButton() { delete ui; }

void MenuButton::addCustomWidget(QWidget *w) { ui->customWidgetLayout->addWidget(w); }
