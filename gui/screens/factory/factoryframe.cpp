#include "factoryframe.h"

#include <QFont>

#include "pmapi.h"
#include "shell.h"

namespace {

QFont kitFont(int px, double spacing, int weight = 63) {
    QFont f("Noto Sans CJK KR");
    f.setPixelSize(px);
    f.setWeight(weight);
    f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return f;
}

} // namespace

FactoryFrame::FactoryFrame(QWidget *parent, QString title, QString barTitle, Look look)
    : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    setObjectName(title);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet("#" + title + "{background:#000000;}");
    top = new TopMenu(this);
    top->setObjectName("top");
    top->setGeometry(0, 0, 480, 100);
    top->setLeftButtonImage("/ktr1/image/left_arrow.png");
    top->setLeftButtonVisible(true);
    connect(top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
    topDepth = new TopDepth_3depth(this);
    topDepth->setObjectName("top_depth");
    topDepth->setGeometry(0, look.barY, 480, 73);
    topDepth->setTitle(barTitle);
    topDepth->setTitleFont(kitFont(25, -1.3));
    topDepth->setIcon_1Visible(false);
    topDepth->setIcon_2Visible(false);
    topDepth->setDividedVisible(false);
    if (look.list) {
        center = new ScrollMenuForm(this);
        center->setObjectName("center");
        center->setGeometry(0, look.listY, 480, look.listH);
        center->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        column = new QVBoxLayout;
        column->setAlignment(Qt::AlignTop);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        center->setMenuLayout(column);
    }
    top->raise();
    topDepth->raise();
}

void FactoryFrame::groundShows(FactoryFrame *f, const char *colour) {
    const QString ground = QString("{background : %1;}").arg(colour);
    if (f->center)
        if (QWidget *list = f->center->findChild<QWidget *>("menuButtonList"))
            list->setStyleSheet("#menuButtonList" + ground);
    if (QWidget *body = f->top->findChild<QWidget *>("body"))
        body->setStyleSheet("#body" + ground);
}

void FactoryFrame::prevButtonTouch() { Shell::get()->changeWindow("factoryMenuWindow"); }

MenuButtonDepth3 *FactoryFrame::addRow(QString rowTitle, QWidget *custom, bool place, double spacing) {
    MenuButtonDepth3 *row = new MenuButtonDepth3(place ? nullptr : this);
    row->setMinimumHeight(108);
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    row->setTitleFont(kitFont(24, spacing));
    row->setTitleStyleSheet("color : #b4c3d6;");
    row->setTitle(rowTitle);
    if (custom)
        row->addCustomWidget(custom);
    if (place && column)
        column->addWidget(row);
    else
        row->hide();
    return row;
}

QLabel *FactoryFrame::valueLabel(QString text) {
    QLabel *l = new QLabel;
    l->setTextFormat(Qt::RichText);
    l->setFont(kitFont(24, 1.0));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setText(text);
    return l;
}

QLabel *FactoryFrame::addBigLabel(QString text) {
    QLabel *l = new QLabel(text);
    l->setObjectName("infoLabel");
    l->setFont(kitFont(57, 1.0));
    l->setStyleSheet("color : #ffffff;");
    l->setAlignment(Qt::AlignCenter);
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    l->setMinimumHeight(center ? center->height() - 4 : 600);
    if (column)
        column->addWidget(l);
    return l;
}

void factorySend(uint16_t cmd, uint8_t p1, uint8_t p2) {
    if (Shell *mw = Shell::get())
        mw->SendCommand(cmd, p1, p2);
}

void FactoryFrame::sendAll(std::initializer_list<uint16_t> codes, uint8_t p1) {
    for (uint16_t c : codes)
        factorySend(c, p1, 0);
}

QString FactoryFrame::white(QString text) {
    return "<span style='color : white; font-weight : 500;'>" + text + "</span>";
}
