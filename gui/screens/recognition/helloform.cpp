#include "helloform.h"

#include <QHBoxLayout>
#include <QPixmap>
#include <QVBoxLayout>


HelloForm::HelloForm(QWidget *parent) : QWidget(parent) {
    setObjectName("HelloForm");
    resize(480, 130);
    setWindowTitle("Form");
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *top = new QHBoxLayout(this);
    top->setObjectName("horizontalLayout");
    top->setSpacing(0);
    top->setContentsMargins(0, 0, 0, 0);
    QWidget *body = new QWidget(this);
    body->setObjectName("body");
    top->addWidget(body);
    top->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter | Qt::AlignBottom);
    auto *row = new QHBoxLayout(body);
    row->setObjectName("horizontalLayout_2");
    row->setSpacing(10);
    row->setContentsMargins(0, 0, 0, 0);
    pixLayout = new QWidget(body);
    pixLayout->setObjectName("pixLayout");
    pixLayout->setMaximumSize(108, 108);
    auto *pixRow = new QHBoxLayout(pixLayout);
    pixRow->setObjectName("horizontalLayout_3");
    pixRow->setSpacing(0);
    pixRow->setContentsMargins(0, 0, 0, 0);
    pix = new QLabel(pixLayout);
    pix->setObjectName("pix");
    // A relative picture path of the board's image folder layout.
    pix->setPixmap(QPixmap("../resources/icons/thumnail_photo.png"));
    pix->setScaledContents(true);
    pix->setAlignment(Qt::AlignCenter);
    pixRow->addWidget(pix);
    row->addWidget(pixLayout);
    labelLayout = new QWidget(body);
    labelLayout->setObjectName("labelLayout");
    auto *col = new QVBoxLayout(labelLayout);
    col->setObjectName("verticalLayout");
    col->setSpacing(0);
    col->setContentsMargins(0, 0, 0, 0);
    label = new QLabel(labelLayout);
    label->setObjectName("label");
    label->setTextFormat(Qt::RichText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setText("text");
    col->addWidget(label);
    row->addWidget(labelLayout);
}
