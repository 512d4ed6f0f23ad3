#include "topdepth_3depth.h"

#include <QPixmap>

#include "boardpath.h"

static const int kLockMs = 1000;

static QHBoxLayout *bareRow(QWidget *w, const char *name) {
    QHBoxLayout *l = new QHBoxLayout(w);
    l->setObjectName(name);
    l->setSpacing(0);
    l->setContentsMargins(0, 0, 0, 0);
    return l;
}

// One action button: a 40 px icon place and a right-aligned title.
static WidgetButton *actionButton(QWidget *parent, int n, QHBoxLayout **row, QWidget **place, QLabel **icon,
                                  QLabel **title) {
    WidgetButton *b = new WidgetButton(parent);
    b->setObjectName(QString("btn%1_layout").arg(n));
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    *row = bareRow(b, n == 0 ? "horizontalLayout" : "horizontalLayout_4");
    *place = new QWidget(b);
    (*place)->setObjectName(QString("ic_layout_%1").arg(n));
    (*place)->setFixedWidth(40);
    *icon = new QLabel(*place);
    (*icon)->setObjectName(QString("ic%1").arg(n));
    (*icon)->setMinimumSize(26, 26);
    (*icon)->setScaledContents(true);
    (*icon)->setAlignment(Qt::AlignRight);
    (*row)->addWidget(*place);
    *title = new QLabel(b);
    (*title)->setObjectName(QString("ic%1_title").arg(n));
    (*title)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    (*title)->setText("123");
    (*row)->addWidget(*title);
    return b;
}

void Ui_TopDepth_3depth::setupUi(QWidget *w) {
    w->setObjectName("TopDepth_3depth");
    w->resize(505, 73);
    horizontalLayout_8 = bareRow(w, "horizontalLayout_8");
    body = new QWidget(w);
    body->setObjectName("body");
    body->setStyleSheet("");
    body->setAttribute(Qt::WA_StyledBackground, true);
    horizontalLayout_7 = new QHBoxLayout(body);
    horizontalLayout_7->setObjectName("horizontalLayout_7");
    horizontalLayout_7->setSpacing(10);
    horizontalLayout_7->setContentsMargins(30, 0, 30, 0);
    textLayout = new QWidget(body);
    textLayout->setObjectName("textLayout");
    textLayout->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    verticalLayout = new QVBoxLayout(textLayout);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    label = new QLabel(textLayout);
    label->setObjectName("label");
    label->setText("1234");
    verticalLayout->addWidget(label);
    horizontalLayout_7->addWidget(textLayout);
    textLayout_2 = new QWidget(body);
    textLayout_2->setObjectName("textLayout_2");
    textLayout_2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    textLayout_2->setLayoutDirection(Qt::LeftToRight);
    horizontalLayout_6 = bareRow(textLayout_2, "horizontalLayout_6");
    btn0_layout = actionButton(textLayout_2, 0, &horizontalLayout, &ic_layout_0, &ic0, &ic0_title);
    horizontalLayout_6->addWidget(btn0_layout);
    divide_layout = new QWidget(textLayout_2);
    divide_layout->setObjectName("divide_layout");
    divide_layout->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    divide_layout->setMinimumSize(20, 73);
    horizontalLayout_5 = new QHBoxLayout(divide_layout);
    horizontalLayout_5->setObjectName("horizontalLayout_5");
    divide = new QLabel(divide_layout);
    divide->setObjectName("divide");
    divide->setFixedSize(2, 20);
    horizontalLayout_5->addWidget(divide);
    horizontalLayout_6->addWidget(divide_layout);
    btn1_layout = actionButton(textLayout_2, 1, &horizontalLayout_4, &ic_layout_1, &ic1, &ic1_title);
    horizontalLayout_6->addWidget(btn1_layout);
    horizontalLayout_7->addWidget(textLayout_2);
    horizontalLayout_8->addWidget(body);
}

TopDepth_3depth::TopDepth_3depth(QWidget *parent) : QWidget(parent), ui(new Ui_TopDepth_3depth) {
    ui->setupUi(this);
    connect(ui->btn0_layout, SIGNAL(selected()), this, SLOT(pressBtn1Slot()));
    connect(ui->btn1_layout, SIGNAL(selected()), this, SLOT(pressBtn2Slot()));
    lockTimer.setSingleShot(true);
    lockTimer.setInterval(kLockMs);
    connect(&lockTimer, SIGNAL(timeout()), this, SLOT(btnRelease()));
    label = ui->label;
    ic0_title = ui->ic0_title;
    ic1_title = ui->ic1_title;
    ui->divide->setStyleSheet("background : #000000");
}

TopDepth_3depth::~TopDepth_3depth() { delete ui; }

void TopDepth_3depth::setTitle(QString text) { label->setText(text); }
void TopDepth_3depth::setTitleFont(QFont font) { label->setFont(font); }
void TopDepth_3depth::setIcon_1Title(QString text) { ic0_title->setText(text); }
void TopDepth_3depth::setIcon_1Font(QFont font) { ic0_title->setFont(font); }
void TopDepth_3depth::setIcon_2Title(QString text) { ic1_title->setText(text); }
void TopDepth_3depth::setIcon_2Font(QFont font) { ic1_title->setFont(font); }
void TopDepth_3depth::setIcon_1Visible(bool on) { ui->btn0_layout->setVisible(on); }
void TopDepth_3depth::setIcon_2Visible(bool on) { ui->btn1_layout->setVisible(on); }
void TopDepth_3depth::setDividedVisible(bool on) { ui->divide_layout->setVisible(on); }
void TopDepth_3depth::setIcon_1(QString path) { ui->ic0->setPixmap(QPixmap(boardPath(path))); }
void TopDepth_3depth::setIcon_2(QString path) { ui->ic1->setPixmap(QPixmap(boardPath(path))); }

void TopDepth_3depth::btnLock() {
    locked = true;
    lockTimer.start();
}

void TopDepth_3depth::btnRelease() { locked = false; }

void TopDepth_3depth::pressBtn1Slot() {
    if (locked)
        return;
    btnLock();
    emit pressBtn1();
}

void TopDepth_3depth::pressBtn2Slot() {
    if (locked)
        return;
    btnLock();
    emit pressBtn2();
}

void TopDepth_3depth::showEvent(QShowEvent *event) {
    setStyleSheet("#body{background : #000000;border : 0px;border-bottom : 3px solid qlineargradient(spread:pad, "
                  "x1:0, y1:0, x2:1, y2:0, stop:0 rgba(102, 141, 161, 255), stop:1 rgba(79, 76, 152, 255));}"
                  "#textLayout .QLabel{color : #ffffff;}#textLayout_2 .QLabel{color : #ffffff;}");
    lockTimer.stop();
    locked = false;
    ui->ic0->hide();
    ui->ic1->hide();
    QWidget::showEvent(event);
}
