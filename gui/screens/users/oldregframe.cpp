#include "oldregframe.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPixmap>

#include "boardpath.h"
#include "topmenu.h"
#include "widgetbutton.h"

namespace OldReg {

QString picture(const QString &name) {
    QString n = name;
    if (n.startsWith(":/"))
        n = n.mid(2);
    int at = n.indexOf("icons/");
    if (at >= 0)
        n = n.mid(at + 6);
    if (!n.startsWith('/'))
        n = "/usr/img/ktr/resources/icons/" + n;
    return boardPath(n);
}

QLabel *label(QWidget *parent, const char *name, const QRect &geometry, const QString &text, int px, int weight,
              double spacing, const char *colour) {
    QLabel *l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    l->setText(text);
    QFont f("Noto Sans CJK KR");
    f.setPixelSize(px);
    f.setWeight(weight);
    f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    l->setFont(f);
    l->setStyleSheet(QString("color : %1;").arg(colour));
    return l;
}

QWidget *box(QWidget *parent, const char *name, const QRect &geometry, const char *style) {
    QWidget *w = new QWidget(parent);
    w->setObjectName(name);
    w->setGeometry(geometry);
    w->setAttribute(Qt::WA_StyledBackground, true);
    w->setStyleSheet(style);
    return w;
}

QWidget *central(QMainWindow *w, const char *className) {
    w->setObjectName(className);
    w->setWindowTitle("MainWindow");
    w->resize(480, 800);
    QWidget *c = new QWidget(w);
    c->setObjectName("centralwidget");
    w->setCentralWidget(c);
    return c;
}

TopMenu *topBar(QWidget *parent) {
    TopMenu *top = new TopMenu(parent);
    top->setObjectName("top");
    top->setGeometry(0, 0, 480, 100);
    return top;
}

QWidget *titleBar(QWidget *parent, const char *context, int y, bool nextMark) {
    QWidget *bar = box(parent, "top_depth", QRect(0, y, 480, 73), "#top_depth{background : #172031;}");
    label(bar, "title", QRect(29, 0, 211, 73), QCoreApplication::translate(context, "사용자 등록"), 26, 63, -1.3,
          "#7a97bf");
    QWidget *right = new QWidget(bar);
    right->setGeometry(240, 0, 240, 73);
    QHBoxLayout *h = new QHBoxLayout(right);
    h->setContentsMargins(0, 0, 16, 0);
    h->setSpacing(0);
    h->addStretch();
    QLabel *cancel = new QLabel(right);
    cancel->setObjectName("icon_2");
    cancel->setMinimumSize(40, 40);
    cancel->setAlignment(Qt::AlignCenter);
    cancel->setPixmap(QPixmap(picture(":/resources/icons/top_depth/btn_gnb_cancel.png")));
    h->addWidget(cancel);
    QLabel *cancelText = label(right, "iconTitle_2", QRect(), QCoreApplication::translate(context, "취소"), 24, 63,
                               -1.3, "#ffffff");
    cancelText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    h->addWidget(cancelText);
    if (nextMark) {
        QLabel *divide = new QLabel(right);
        divide->setObjectName("divide");
        divide->setMinimumSize(40, 40);
        divide->setAlignment(Qt::AlignCenter);
        divide->setPixmap(QPixmap(picture("top_depth/gnb_divide.png")));
        h->addWidget(divide);
        QLabel *nextText = label(right, "iconTitle", QRect(), QCoreApplication::translate(context, "다음"), 24, 63,
                                 -1.3, "#ffffff");
        nextText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        h->addWidget(nextText);
        QLabel *next = new QLabel(right);
        next->setObjectName("icon");
        next->setMinimumSize(40, 40);
        next->setAlignment(Qt::AlignCenter);
        next->setPixmap(QPixmap(picture("top_depth/btn_gnb_next.png")));
        h->addWidget(next);
    }
    return bar;
}

QWidget *stepStrip(QWidget *parent, int step) {
    QWidget *bar = box(parent, "step_bar", QRect(0, 175, 480, 3), "#step_bar{background : #242d3f;}");
    QHBoxLayout *h = new QHBoxLayout(bar);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    for (int i = 1; i <= 4; i++) {
        const char *c = i < step ? "#748eb2" : i == step ? "#73bfff" : "#333c4e";
        QString name = QString("step_cell_0%1").arg(i);
        QWidget *cell = box(bar, qPrintable(name), QRect(), "");
        cell->setStyleSheet(QString("#%1{background : %2;}").arg(name, c));
        h->addWidget(cell);
    }
    return bar;
}

WidgetButton *touchArea(QWidget *parent, const char *name, const QRect &geometry) {
    WidgetButton *b = new WidgetButton(parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    return b;
}

void hand(QMainWindow *self, QWidget *next) {
    next->show();
    self->deleteLater();
}

} // namespace OldReg
