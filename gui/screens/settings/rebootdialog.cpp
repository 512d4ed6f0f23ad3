#include "rebootdialog.h"

#include <QLabel>

#include "labelbutton.h"

RebootDialog::RebootDialog(QWidget *parent) : QDialog(parent) {
    setWindowTitle("Dialog");
    resize(480, 800);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowOpacity(1.0);
    QLabel *background = new QLabel(this);
    background->setObjectName("background");
    background->setGeometry(0, 0, 480, 800);
    // Qt's style sheets know rgba(), not argb().
    background->setStyleSheet("background : rgba(0, 0, 0, 130);");
    QWidget *panel = new QWidget(this);
    panel->setObjectName("buttonLayout");
    panel->setGeometry(40, 307, 400, 186);
    panel->setStyleSheet("#buttonLayout{background : #dfe4e9;}");
    panel->raise();
    QLabel *info = new QLabel(QString::fromUtf8("기기를 재시작합니다."), panel);
    info->setObjectName("info");
    info->setGeometry(0, 0, 400, 120);
    info->setAlignment(Qt::AlignCenter);
    QFont f("Noto Sans CJK KR");
    f.setWeight(63);
    f.setPixelSize(29);
    f.setLetterSpacing(QFont::AbsoluteSpacing, -1.7);
    info->setFont(f);
    QFont bf("Noto Sans CJK KR");
    bf.setPixelSize(28);
    bf.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    const struct {
        const char *name, *text, *style;
        int x;
    } buttons[2] = {{"cancel", "취소", "background : #445269; color : #ffffff;", 0},
                    {"confirm", "확인", "background : #4174c2; color : #ffffff;", 200}};
    for (const auto &b : buttons) {
        LabelButton *l = new LabelButton(panel);
        l->setObjectName(b.name);
        l->setText(QString::fromUtf8(b.text));
        l->setGeometry(b.x, 120, 200, 66);
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(b.style);
        l->setFont(bf);
        connect(l, &LabelButton::selected, this, b.x == 0 ? &QDialog::reject : &QDialog::accept);
    }
}
