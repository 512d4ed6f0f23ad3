#include "trackingboxform.h"

TrackingBoxForm::TrackingBoxForm(QWidget *parent) : QWidget(parent) {
    setObjectName("TrackingBoxForm");
    resize(640, 480);
    setWindowTitle("Form");
    QFont f("Noto Sans CJK KR Medium");
    setFont(f);
    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    trackingBox = new QWidget(this);
    trackingBox->setObjectName("trackingBox");
    trackingBox->setStyleSheet("border : 3px solid red;");
    trackingBox->setAttribute(Qt::WA_StyledBackground, true);
    trackingBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    verticalLayout->addWidget(trackingBox);
    label = new QLabel(this);
    label->setObjectName("label");
    QFont lf = label->font();
    lf.setPointSize(20);
    lf.setStyleStrategy(QFont::NoAntialias);
    label->setFont(lf);
    label->setStyleSheet("color : red;");
    verticalLayout->addWidget(label);
}

void TrackingBoxForm::visibleFail(bool) { label->setText(""); }
