#include "armmodeokform.h"

#include <QHBoxLayout>

ArmModeOkForm::ArmModeOkForm(QWidget *parent) : QWidget(parent) {
    setObjectName("ArmModeOkForm");
    resize(600, 385);
    setWindowTitle("Form");
    setStyleSheet("");
    auto *v = new QVBoxLayout(this);
    v->setObjectName("verticalLayout");
    v->setSpacing(30);
    v->setContentsMargins(0, 0, 0, 0);
    auto *iconLayout = new QHBoxLayout();
    iconLayout->setObjectName("iconLayout");
    icon = new QLabel(this);
    icon->setObjectName("icon");
    icon->setMinimumSize(0, 0);
    icon->setMaximumSize(16777215, 16777215);
    icon->setScaledContents(true);
    icon->setAlignment(Qt::AlignCenter);
    iconLayout->addWidget(icon);
    v->addLayout(iconLayout);
    labelLayout = new QVBoxLayout();
    labelLayout->setObjectName("labelLayout");
    label = new QLabel(this);
    label->setObjectName("label");
    label->setMinimumSize(0, 0);
    label->setAlignment(Qt::AlignCenter);
    labelLayout->addWidget(label);
    v->addLayout(labelLayout);
}
