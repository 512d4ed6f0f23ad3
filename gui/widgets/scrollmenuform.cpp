#include "scrollmenuform.h"

#include <QEvent>
#include <QScroller>
#include <QScrollerProperties>

void Ui_ScrollMenuForm::setupUi(QWidget *w) {
    w->setObjectName("ScrollMenuForm");
    w->setWindowTitle("Form");
    w->resize(480, 600);
    w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    horizontalLayout = new QHBoxLayout(w);
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout->setAlignment(Qt::AlignTop);
    scrollArea = new QScrollArea(w);
    scrollArea->setObjectName("scrollArea");
    scrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    scrollArea->setStyleSheet("");
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setLineWidth(0);
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidgetResizable(true);
    scrollArea->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    menuButtonList = new QWidget();
    menuButtonList->setObjectName("menuButtonList");
    menuButtonList->setGeometry(0, 0, 480, 600);
    menuButtonList->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    menuButtonList->setAutoFillBackground(true);
    menuButtonList->setStyleSheet("#menuButtonList{background-color : #000000;}");
    menuButtonList->setAttribute(Qt::WA_StyledBackground, true);
    background = new QWidget(menuButtonList);
    background->setObjectName("background");
    background->setGeometry(0, 0, 480, 80000);
    background->setStyleSheet("");
    scrollArea->setWidget(menuButtonList);
    horizontalLayout->addWidget(scrollArea);
}

ScrollMenuForm::ScrollMenuForm(QWidget *parent) : QWidget(parent), ui(new Ui_ScrollMenuForm) {
    ui->setupUi(this);
    menuButtonList = ui->menuButtonList;
    QScroller::grabGesture(ui->scrollArea, QScroller::LeftMouseButtonGesture);
    QScroller *scroller = QScroller::scroller(ui->scrollArea);
    QScrollerProperties p = scroller->scrollerProperties();
    p.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy, 1);
    p.setScrollMetric(QScrollerProperties::DragVelocitySmoothingFactor, 0.6);
    p.setScrollMetric(QScrollerProperties::MinimumVelocity, 0.0);
    p.setScrollMetric(QScrollerProperties::MaximumVelocity, 0.5);
    p.setScrollMetric(QScrollerProperties::AcceleratingFlickMaximumTime, 0.4);
    p.setScrollMetric(QScrollerProperties::SnapPositionRatio, 0.2);
    p.setScrollMetric(QScrollerProperties::MaximumClickThroughVelocity, 0);
    p.setScrollMetric(QScrollerProperties::DragStartDistance, 0.002);
    p.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0.1);
    scroller->setScrollerProperties(p);
    ui->scrollArea->installEventFilter(this);
}

ScrollMenuForm::~ScrollMenuForm() { delete ui; }

void ScrollMenuForm::setMenuLayout(QLayout *layout) { menuButtonList->setLayout(layout); }
QScrollBar *ScrollMenuForm::verticalScrollBar() { return ui->scrollArea->verticalScrollBar(); }
QScrollBar *ScrollMenuForm::horizontalScrollBar() { return ui->scrollArea->horizontalScrollBar(); }
QScrollArea *ScrollMenuForm::scrollArea() { return ui->scrollArea; }
void ScrollMenuForm::setVerticalPos(int pos) { verticalScrollBar()->setValue(pos); }

void ScrollMenuForm::setVerticalScrollBarPolicy(Qt::ScrollBarPolicy policy) {
    ui->scrollArea->setVerticalScrollBarPolicy(policy);
}

// End of the list: the scroller's scroll events only; never consumed.
bool ScrollMenuForm::eventFilter(QObject *, QEvent *event) {
    if (event->type() != QEvent::Scroll)
        return false;
    int h = menuButtonList->height();
    if (h > height() + verticalScrollBar()->value())
        return false;
    if (h == prevMax)
        return false;
    prevMax = h;
    emit callNextPage();
    return false;
}

void ScrollMenuForm::showEvent(QShowEvent *event) {
    prevMax = 0;
    setVerticalPos(0);
    QWidget::showEvent(event);
}
