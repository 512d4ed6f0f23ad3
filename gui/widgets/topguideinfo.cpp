#include "topguideinfo.h"

static QWidget *cell(QWidget *parent, const char *name, const char *color) {
    QWidget *w = new QWidget(parent);
    w->setObjectName(name);
    w->setAttribute(Qt::WA_StyledBackground, true);
    w->setStyleSheet(QString("background : %1;").arg(color));
    return w;
}

void Ui_TopGuideInfo::setupUi(QWidget *w) {
    if (w->objectName().isEmpty())
        w->setObjectName("TopGuideInfo");
    w->resize(480, 124);
    w->setWindowTitle("Form");
    verticalLayout = new QVBoxLayout(w);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    step_bar = new QWidget(w);
    step_bar->setObjectName("step_bar");
    horizontalLayout = new QHBoxLayout(step_bar);
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setSpacing(2);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    step_frame = new QWidget(step_bar);
    step_frame->setObjectName("step_frame");
    step_frame->setFixedHeight(3);
    step_frame->setAttribute(Qt::WA_StyledBackground, true);
    step_frame->setStyleSheet("background : #242d3f;");
    horizontalLayout_3 = new QHBoxLayout(step_frame);
    horizontalLayout_3->setObjectName("horizontalLayout_3");
    horizontalLayout_3->setSpacing(2);
    horizontalLayout_3->setContentsMargins(0, 0, 0, 0);
    step_cell_01 = cell(step_frame, "step_cell_01", "#748eb2");
    step_cell_02 = cell(step_frame, "step_cell_02", "#748eb2");
    step_cell_03 = cell(step_frame, "step_cell_03", "#748eb2");
    step_cell_04 = cell(step_frame, "step_cell_04", "#73bfff");
    for (QWidget *c : {step_cell_01, step_cell_02, step_cell_03, step_cell_04})
        horizontalLayout_3->addWidget(c);
    horizontalLayout->addWidget(step_frame);
    verticalLayout->addWidget(step_bar);
    textEdit = new QTextEdit(w);
    textEdit->setObjectName("textEdit");
    verticalLayout->addWidget(textEdit);
}

TopGuideInfo::TopGuideInfo(QWidget *parent) : QWidget(parent), ui(new Ui_TopGuideInfo) { ui->setupUi(this); }

TopGuideInfo::~TopGuideInfo() { delete ui; }
