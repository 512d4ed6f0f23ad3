#include "upgradingwindow.h"

#include <QPixmap>

#include "boardpath.h"
#include "shell.h"

upgradingWindow::upgradingWindow(QWidget *parent, QString title) : WindowForm(parent, title) {
    setObjectName("upgradingWindow");
    setGeometry(0, 0, 480, 800);
    img = new QLabel(this);
    img->setObjectName("img");
    img->setGeometry(0, 0, 480, 800);
    img->setScaledContents(true);
    img->setPixmap(QPixmap(boardPath("/usr/img/ktr/resources/t4_upgrading.png")));
    main_info = new QLabel("TextLabel", this);
    main_info->setObjectName("main_info");
    main_info->setGeometry(0, 470, 480, 81);
    sub_info = new QLabel("TextLabel", this);
    sub_info->setObjectName("sub_info");
    sub_info->setGeometry(0, 500, 480, 120);
}

void upgradingWindow::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    struct {
        QLabel *label;
        int size;
        const char *sheet, *key;
    } texts[] = {{main_info, 40, "color: white", "Upgrading_WindowMain"},
                 {sub_info, 29, "color: #a7b7b7", "Upgrading_WindowSub"}};
    for (auto &t : texts) {
        QFont f("Noto Sans CJK KR");
        f.setWeight(63);
        f.setPixelSize(t.size);
        f.setLetterSpacing(QFont::AbsoluteSpacing, -1.7);
        t.label->setFont(f);
        t.label->setStyleSheet(t.sheet);
        t.label->setAlignment(Qt::AlignCenter);
        t.label->setTextFormat(Qt::PlainText);
        t.label->setText(mw->getScript(t.key).script);
    }
}
