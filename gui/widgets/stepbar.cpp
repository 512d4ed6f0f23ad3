#include "stepbar.h"

#include <QLayoutItem>

StepBar::StepBar(QWidget *parent) : QWidget(parent) {
    setObjectName("StepBar");
    resize(566, 289);
    setMinimumSize(0, 0);
    setStyleSheet("");
    setWindowTitle("Form");
    layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
}

StepBar::~StepBar() = default;

void StepBar::setMaximumStep(int count) {
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < count; i++) {
        QWidget *cell = new QWidget(this);
        cell->setObjectName(QString("cell_%1").arg(i));
        cell->setAttribute(Qt::WA_StyledBackground, true);
        cell->setStyleSheet(QString("background : %1;").arg(prevStepColor));
        layout->addWidget(cell, 0);
    }
}

void StepBar::setNowStep(int step) {
    for (int i = 0; i < layout->count(); i++) {
        QWidget *cell = layout->itemAt(i)->widget();
        if (!cell)
            continue;
        const QString &color = i < step - 1 ? afterStepColor : i == step - 1 ? nowStepColor : prevStepColor;
        cell->setStyleSheet(QString("#%1{background : %2;}").arg(cell->objectName(), color));
    }
}
