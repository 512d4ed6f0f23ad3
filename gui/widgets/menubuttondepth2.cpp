#include "menubuttondepth2.h"

#include <QPixmap>

#include "boardpath.h"

void Ui_MenuButtonDepth2::setupUi(QWidget *w) {
    w->setObjectName("MenuButtonDepth2");
    w->resize(480, 116);
    w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    w->setStyleSheet("");
    horizontalLayout_2 = new QHBoxLayout(w);
    horizontalLayout_2->setObjectName("horizontalLayout_2");
    horizontalLayout_2->setSpacing(0);
    horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
    body = new QWidget(w);
    body->setObjectName("body");
    body->setMinimumHeight(116);
    // The arrow first, so the title layer lies above it.
    icon = new QLabel(body);
    icon->setObjectName("icon");
    icon->setGeometry(438, 47, 12, 22);
    icon->setMinimumSize(12, 22);
    icon->setScaledContents(true);
    icon->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    titleLayout = new QWidget(body);
    titleLayout->setObjectName("titleLayout");
    titleLayout->setGeometry(0, 0, 481, 116);
    titleLayout->setAttribute(Qt::WA_StyledBackground, true);
    horizontalLayout = new QHBoxLayout(titleLayout);
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(30, 0, 0, 0);
    menuTitle = new QLabel(titleLayout);
    menuTitle->setObjectName("menuTitle");
    menuTitle->setText("TextLabel");
    horizontalLayout->addWidget(menuTitle);
    horizontalLayout_2->addWidget(body);
}

MenuButtonDepth2::MenuButtonDepth2(QWidget *parent) : WidgetButton(parent), ui(new Ui_MenuButtonDepth2) {
    ui->setupUi(this);
    icon = ui->icon;
    menuTitle = ui->menuTitle;
    title = ui->menuTitle;
    icon->setPixmap(QPixmap(boardPath("/usr/img/ktr/resources/icons/arrow/list-btn-n@3x.png")));
    ui->titleLayout->setStyleSheet(normalStyle);
    menuTitle->setTextInteractionFlags(Qt::NoTextInteraction);
    connect(this, SIGNAL(selected()), this, SLOT(isSelected()));
    connect(&animTimer, SIGNAL(timeout()), this, SLOT(updatePressAnim()));
    icon->hide();
}

MenuButtonDepth2::~MenuButtonDepth2() { delete ui; }

void MenuButtonDepth2::setTitle(QString text) { menuTitle->setText(text); }
void MenuButtonDepth2::setTitleFont(QFont font) { menuTitle->setFont(font); }
void MenuButtonDepth2::setTitleStyleSheet(QString sheet) { menuTitle->setStyleSheet(sheet); }
void MenuButtonDepth2::setVisibleArrowIcon(bool on) { icon->setVisible(on); }

void MenuButtonDepth2::setHeight(int h) {
    ui->body->setMinimumHeight(h);
    ui->body->setMaximumHeight(h);
    ui->titleLayout->setMinimumHeight(h);
    ui->titleLayout->setMaximumHeight(h);
}

QSize MenuButtonDepth2::sizeHint() const { return QSize(480, ui->body->minimumHeight()); }

void MenuButtonDepth2::isSelected() { emit press(); }

void MenuButtonDepth2::showEvent(QShowEvent *event) {
    ui->titleLayout->setStyleSheet(normalStyle);
    WidgetButton::showEvent(event);
}

void MenuButtonDepth2::mousePressEvent(QMouseEvent *) { ui->titleLayout->setStyleSheet(pressStyle); }

void MenuButtonDepth2::mouseReleaseEvent(QMouseEvent *) { ui->titleLayout->setStyleSheet(normalStyle); }
