#include "menubuttondepth3.h"

#include "guilog.h"

void Ui_MenuButtonDepth3::setupUi(QWidget *w) {
    w->setObjectName("MenuButtonDepth3");
    w->resize(480, 106);
    body = new QWidget(w);
    body->setObjectName("body");
    body->setGeometry(0, 0, 480, 106);
    body->setStyleSheet("");
    horizontalLayout = new QHBoxLayout(body);
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setSpacing(5);
    horizontalLayout->setContentsMargins(30, 0, 30, 0);
    title = new QLabel(body);
    title->setObjectName("title");
    horizontalLayout->addWidget(title);
    customWidgetFrame = new QWidget(body);
    customWidgetFrame->setObjectName("customWidgetFrame");
    customWidgetFrame->setMaximumWidth(212);
    horizontalLayout_7 = new QHBoxLayout(customWidgetFrame);
    horizontalLayout_7->setObjectName("horizontalLayout_7");
    horizontalLayout_7->setSpacing(0);
    horizontalLayout_7->setContentsMargins(0, 0, 0, 0);
    customWidgetLayout = new QHBoxLayout();
    customWidgetLayout->setObjectName("customWidgetLayout");
    customWidgetLayout->setSpacing(30);
    horizontalLayout_7->addLayout(customWidgetLayout);
    horizontalLayout->addWidget(customWidgetFrame);
}

MenuButtonDepth3::MenuButtonDepth3(QWidget *parent) : WidgetButton(parent), ui(new Ui_MenuButtonDepth3) {
    ui->setupUi(this);
    title = ui->title;
    customWidgetLayout = ui->customWidgetLayout;
    customWidgetFrame = ui->customWidgetFrame;
    setPlaySound(false);
    setStyleSheet("#body{   border : 0px;}");
    ui->horizontalLayout->setAlignment(Qt::AlignVCenter);
    connect(this, SIGNAL(selected()), this, SLOT(isSelected()));
}

MenuButtonDepth3::~MenuButtonDepth3() { delete ui; }

void MenuButtonDepth3::setTitle(QString text) { title->setText(text); }
void MenuButtonDepth3::setTitleFont(QFont font) { title->setFont(font); }
void MenuButtonDepth3::setTitleStyleSheet(QString sheet) { title->setStyleSheet(sheet); }
QString MenuButtonDepth3::text() { return title->text(); }
void MenuButtonDepth3::addCustomWidget(QWidget *w) { customWidgetLayout->addWidget(w); }

QWidget *MenuButtonDepth3::getCustomWidget(int i) {
    QLayoutItem *item = (i >= 0 && i < customWidgetLayout->count()) ? customWidgetLayout->itemAt(i) : nullptr;
    if (!item) {
        GUI_LOG("row %s has no control %d of %d", qPrintable(title->text()), i, customWidgetLayout->count());
        return nullptr;
    }
    return item->widget();
}

void MenuButtonDepth3::deleteIconTouch() { emit pressDeleteBtn(); }

void MenuButtonDepth3::isSelected() {
    if (!isEnabled())
        return;
    if (animPlay) {
        animTimer.start(animInterval);
        return;
    }
    emit press();
}

void MenuButtonDepth3::mouseReleaseEvent(QMouseEvent *) {}
