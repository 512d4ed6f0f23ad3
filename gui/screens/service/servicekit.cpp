#include "servicekit.h"

#include <QGraphicsDropShadowEffect>

#include "boardpath.h"
#include "dialogform.h"
#include "menubuttondepth3.h"
#include "pmapi.h"
#include "scrollmenuform.h"
#include "shell.h"
#include "textargs.h"
#include "topdepth_2depth.h"
#include "topdepth_3depth.h"
#include "topmenu.h"

namespace Svc {

MenuFrame buildMenuFrame(QWidget *screen, bool thirdDepth, int spacing, const char *backgroundName) {
    MenuFrame f;
    f.background = new QWidget(screen);
    f.background->setObjectName(backgroundName);
    f.background->setGeometry(0, 0, 480, 800);
    f.background->setFont(QFont("Noto Sans CJK KR Medium"));
    f.center = new ScrollMenuForm(screen);
    f.center->setObjectName("center");
    f.center->setGeometry(0, 175, 480, 625);
    if (thirdDepth) {
        f.top3 = new TopDepth_3depth(screen);
        f.top3->setObjectName("top_depth");
        f.top3->setGeometry(0, 102, 480, 73);
        f.top3->setIcon_1Visible(false);
        f.top3->setDividedVisible(false);
        f.top3->setIcon_2Visible(false);
    } else {
        f.top2 = new TopDepth_2depth(screen);
        f.top2->setObjectName("top_depth");
        f.top2->setGeometry(0, 102, 480, 73);
    }
    f.top = new TopMenu(screen);
    f.top->setObjectName("top");
    f.top->setGeometry(0, 0, 480, 100);
    f.top->setLeftButtonImage("/ktr1/image/left_arrow.png");
    f.top->setLeftButtonVisible(true);
    f.rows = new QVBoxLayout;
    f.rows->setAlignment(Qt::AlignTop);
    f.rows->setContentsMargins(0, 0, 0, 0);
    f.rows->setSpacing(spacing);
    f.center->setMenuLayout(f.rows);
    return f;
}

void shadowDepthBar(const MenuFrame &f) {
    QWidget *bar = f.top3 ? (QWidget *)f.top3 : (QWidget *)f.top2;
    auto *shadow = new QGraphicsDropShadowEffect(bar);
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 5);
    shadow->setColor(QColor(0, 0, 0, 100));
    bar->setGraphicsEffect(shadow);
    bar->raise();
    f.top->raise();
}

MenuButtonDepth3 *addRow(QVBoxLayout *rows, const char *key, QWidget *control) {
    MenuButtonDepth3 *row = new MenuButtonDepth3;
    row->setObjectName(key);
    row->setMinimumHeight(108);
    row->setTitleStyleSheet("color : #ffffff;");
    if (control)
        row->addCustomWidget(control);
    rows->addWidget(row);
    return row;
}

QLabel *addInfoRow(QVBoxLayout *rows, const char *key) {
    QLabel *value = new QLabel;
    value->setObjectName(QString(key) + "_value");
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setStyleSheet("color : #ffffff;");
    addRow(rows, key, value);
    return value;
}

void setRowTitle(MenuButtonDepth3 *row) {
    Pm::setText(row->title, Shell::get()->getScript(row->objectName()));
}

void setValue(QLabel *label, const QString &value) {
    Pm::setText(label, Shell::get()->getScript("Arg_LabelVoid"));
    label->setText(fillArgs(label->text(), {value.toHtmlEscaped()}));
}

void showNote(QWidget *parent, const char *key) {
    DialogForm *popup = new DialogForm(parent, 5000);
    popup->setButtonType();
    Pm::setText(popup->infoText, Shell::get()->getScript(key));
    popup->show();
}

void showError(QWidget *parent, const char *key) {
    Shell::get()->PlaySound(203);
    showNote(parent, key);
}

QString fixedText(const uint8_t *p, int size) {
    int n = 0;
    while (n < size && p[n])
        n++;
    return QString::fromLatin1((const char *)p, n);
}

QString nibbleVersion(uint8_t b) { return QString("V%1.%2").arg(b >> 4).arg(b & 0x0F); }

} // namespace Svc
