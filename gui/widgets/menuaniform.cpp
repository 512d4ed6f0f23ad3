#include "menuaniform.h"

#include <QSpacerItem>

void Ui_MenuAniForm::setupUi(QWidget *form) {
    if (form->objectName().isEmpty())
        form->setObjectName("MenuAniForm");
    form->resize(240, 320);
    animation = new QWidget(form);
    animation->setObjectName("animation");
    animation->setGeometry(0, 0, 100, 100);
    animation->setStyleSheet("background : qlineargradient(spread:pad, x1:0, y1:0, x2:1, y2:0, "
                             "stop:0 rgba(99, 161, 255, 0), stop:1 rgba(61, 255, 255, 64));");
    verticalLayout_2 = new QVBoxLayout(animation);
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    verticalLayout_2->addItem(new QSpacerItem(20, 219, QSizePolicy::Minimum, QSizePolicy::Expanding));
    bottomLine = new QWidget(animation);
    bottomLine->setObjectName("bottomLine");
    bottomLine->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    bottomLine->setMinimumHeight(4);
    bottomLine->setStyleSheet("background : qlineargradient(spread:pad, x1:0, y1:0, x2:1, y2:0, "
                              "stop:0 rgba(99, 161, 255, 255), stop:1 rgba(61, 255, 255, 255)); "
                              "/* #63a1ff to #3dffff */");
    verticalLayout_2->addWidget(bottomLine);
}

MenuAniForm::MenuAniForm(QWidget *parent) : QWidget(parent), ui(new Ui_MenuAniForm) {
    ui->setupUi(this);
    targetWidth = parent ? parent->width() : 0;
    barHeight = parent ? parent->height() : 0;
    ui->animation->resize(0, barHeight);
    connect(&timer, SIGNAL(timeout()), this, SLOT(setAnimWidth()));
}

MenuAniForm::~MenuAniForm() { delete ui; }

void MenuAniForm::mouseReleaseEvent(QMouseEvent *) { timer.start(interval); }

void MenuAniForm::setAnimWidth() {
    if (currentWidth > targetWidth) {
        timer.stop();
        emit animEnd();
        return;
    }
    currentWidth += step;
    ui->animation->resize(qMin(targetWidth, currentWidth), barHeight);
    ui->animation->repaint();
}
