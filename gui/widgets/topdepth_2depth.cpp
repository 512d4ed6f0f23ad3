#include "topdepth_2depth.h"

#include <QPixmap>

#include "boardpath.h"

static const int kLockMs = 1000;

static QLabel *scaledIcon(QWidget *parent, const char *name) {
    QLabel *l = new QLabel(parent);
    l->setObjectName(name);
    l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    l->setScaledContents(true);
    return l;
}

static QHBoxLayout *bareRow(QWidget *w, const char *name) {
    QHBoxLayout *l = new QHBoxLayout(w);
    l->setObjectName(name);
    l->setSpacing(0);
    l->setContentsMargins(0, 0, 0, 0);
    return l;
}

void Ui_TopDepth_2depth::setupUi(QWidget *w) {
    w->setObjectName("TopDepth_2depth");
    w->resize(480, 73);
    body = new QWidget(w);
    body->setObjectName("body");
    body->setGeometry(0, 0, 480, 73);
    body->setAttribute(Qt::WA_StyledBackground, true);
    horizontalLayout_3 = new QHBoxLayout(body);
    horizontalLayout_3->setObjectName("horizontalLayout_3");
    horizontalLayout_3->setSpacing(6);
    horizontalLayout_3->setContentsMargins(20, 0, 30, 0);
    icon_1 = scaledIcon(body, "icon_1");
    icon_1->setMaximumSize(40, 40);
    horizontalLayout_3->addWidget(icon_1);
    arrow_icon = scaledIcon(body, "arrow_icon");
    arrow_icon->setFixedSize(8, 15);
    horizontalLayout_3->addWidget(arrow_icon);
    icon_2 = scaledIcon(body, "icon_2");
    icon_2->setMaximumSize(44, 44);
    horizontalLayout_3->addWidget(icon_2);
    textLayout = new QWidget(body);
    textLayout->setObjectName("textLayout");
    textLayout->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    horizontalLayout = bareRow(textLayout, "horizontalLayout");
    title = new QLabel(textLayout);
    title->setObjectName("title");
    title->setStyleSheet("");
    title->setText(QString::fromUtf8("사용자"));
    horizontalLayout->addWidget(title);
    horizontalLayout_3->addWidget(textLayout);
    btn_layout = new WidgetButton(body);
    btn_layout->setObjectName("btn_layout");
    horizontalLayout_4 = bareRow(btn_layout, "horizontalLayout_4");
    horizontalLayout_4->setSpacing(6);
    widget_2 = new QWidget(btn_layout);
    widget_2->setObjectName("widget_2");
    horizontalLayout_2 = bareRow(widget_2, "horizontalLayout_2");
    btn_icon = scaledIcon(widget_2, "btn_icon");
    btn_icon->setMinimumSize(35, 35);
    btn_icon->setMaximumSize(40, 40);
    horizontalLayout_2->addWidget(btn_icon);
    btn_title = new QLabel(widget_2);
    btn_title->setObjectName("btn_title");
    btn_title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    btn_title->setMinimumSize(26, 26);
    btn_title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    horizontalLayout_2->addWidget(btn_title);
    horizontalLayout_4->addWidget(widget_2);
    horizontalLayout_3->addWidget(btn_layout);
}

TopDepth_2depth::TopDepth_2depth(QWidget *parent) : QWidget(parent), ui(new Ui_TopDepth_2depth) {
    ui->setupUi(this);
    connect(ui->btn_layout, SIGNAL(selected()), this, SLOT(touchPressBtn()));
    lockTimer.setSingleShot(true);
    lockTimer.setInterval(kLockMs);
    connect(&lockTimer, SIGNAL(timeout()), this, SLOT(btnRelease()));
    btn_title = ui->btn_title;
    title = ui->title;
    setBtnVisible(false);
}

TopDepth_2depth::~TopDepth_2depth() { delete ui; }

void TopDepth_2depth::setTitle(QString text) { title->setText(text); }
void TopDepth_2depth::setTitleFont(QFont font) { title->setFont(font); }
void TopDepth_2depth::setBtnTitle(QString text) { btn_title->setText(text); }

void TopDepth_2depth::setBtnTitleFont(QFont font) { btn_title->setFont(font); }
void TopDepth_2depth::setBtnVisible(bool on) { ui->btn_layout->setVisible(on); }
void TopDepth_2depth::setBtnIcon(QString path) { ui->btn_icon->setPixmap(QPixmap(boardPath(path))); }
void TopDepth_2depth::setIcon_1(QString path) { ui->icon_1->setPixmap(QPixmap(boardPath(path))); }
void TopDepth_2depth::setIcon_2(QString path) { ui->icon_2->setPixmap(QPixmap(boardPath(path))); }

void TopDepth_2depth::touchPressBtn() {
    if (locked)
        return;
    btnLock();
    emit pressBtn();
}

void TopDepth_2depth::btnLock() {
    locked = true;
    lockTimer.start();
}

void TopDepth_2depth::btnRelease() { locked = false; }

void TopDepth_2depth::showEvent(QShowEvent *event) {
    ui->icon_1->setPixmap(QPixmap(boardPath("/usr/img/ktr/resources/icons/top_depth/btn_sub_gnb_menu.png")));
    ui->arrow_icon->setPixmap(QPixmap(boardPath("/usr/img/ktr/resources/icons/top_depth/ic-gnb-arrow.png")));
    ui->body->setStyleSheet("#body{background : #000000;border : 0px;border-bottom : 3px solid "
                            "qlineargradient(spread:pad, x1:0, y1:0, x2:1, y2:0, stop:0 rgba(102, 141, 161, 255), "
                            "stop:1 rgba(79, 76, 152, 255));}#title{color : #ffffff;}#btn_title{color : #ffffff;}");
    lockTimer.stop();
    locked = false;
    ui->arrow_icon->hide();
    ui->btn_icon->hide();
    ui->icon_1->hide();
    ui->icon_2->hide();
    QWidget::showEvent(event);
}
