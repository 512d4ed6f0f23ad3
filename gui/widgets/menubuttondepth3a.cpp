#include "menubuttondepth3a.h"

#include <QPixmap>

#include "boardpath.h"

void Ui_MenuButtonDepth3a::setupUi(QWidget *w) {
    w->setObjectName("MenuButtonDepth3a");
    w->resize(480, 130);
    horizontalLayout = new QHBoxLayout(w);
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(25, 20, 25, 20);
    title = new QLabel(w);
    title->setObjectName("title");
    title->setText("Text");
    horizontalLayout->addWidget(title);
    icon_delete = new LabelButton(w);
    icon_delete->setObjectName("icon_delete");
    icon_delete->setFixedSize(52, 52);
    icon_delete->setScaledContents(true);
    horizontalLayout->addWidget(icon_delete);
}

MenuButtonDepth3a::MenuButtonDepth3a(QWidget *parent) : WidgetButton(parent), ui(new Ui_MenuButtonDepth3a) {
    ui->setupUi(this);
    title = ui->title;
    icon_delete = ui->icon_delete;
    icon_delete->setPixmap(QPixmap(boardPath("/ktr1/image/trash_icon.png")));
    connect(icon_delete, SIGNAL(selected()), this, SIGNAL(pressDeleteBtn()));
}

MenuButtonDepth3a::~MenuButtonDepth3a() { delete ui; }
