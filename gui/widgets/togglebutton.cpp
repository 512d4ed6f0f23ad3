#include "togglebutton.h"

#include <QSignalMapper>

void Ui_ToggleButton::setupUi(QWidget *toggle) {
    if (toggle->objectName().isEmpty())
        toggle->setObjectName("ToggleButton");
    toggle->resize(212, 60);
    toggle->setStyleSheet("");
    horizontalLayout = new QHBoxLayout(toggle);
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    left = new LabelButton(toggle);
    left->setObjectName("left");
    left->setStyleSheet("");
    left->setAlignment(Qt::AlignCenter);
    left->setText("TEST1");
    horizontalLayout->addWidget(left);
    right = new LabelButton(toggle);
    right->setObjectName("right");
    right->setStyleSheet("");
    right->setAlignment(Qt::AlignCenter);
    right->setText("TEST2");
    horizontalLayout->addWidget(right);
}

ToggleButton::ToggleButton(QWidget *parent) : QWidget(parent), ui(new Ui_ToggleButton) {
    ui->setupUi(this);
    left = ui->left;
    right = ui->right;
    selectedStyle = "border : 2px solid #55647f; border-radius: 25px; color: #ffffff; background : #000000;";
    unselectedStyle = "background : #000000; color: gray;";
    disabledSelectedStyle = selectedStyle;
    disabledUnselectedStyle = unselectedStyle;
    setPressedButton(0);

    QSignalMapper *mapper = new QSignalMapper(this);
    connect(left, SIGNAL(selected()), mapper, SLOT(map()));
    connect(right, SIGNAL(selected()), mapper, SLOT(map()));
    mapper->setMapping(left, 0);
    mapper->setMapping(right, 1);
    connect(mapper, SIGNAL(mappedInt(int)), this, SLOT(press(int)));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(60);
}

ToggleButton::~ToggleButton() { delete ui; }

void ToggleButton::setLeftText(QString text) { left->setText(text); }
void ToggleButton::setRightText(QString text) { right->setText(text); }

void ToggleButton::setFont(QFont font) {
    left->setFont(font);
    right->setFont(font);
}

void ToggleButton::setPressedButton(int i) {
    pressedButton = i;
    const QString &sel = disabled ? disabledSelectedStyle : selectedStyle;
    const QString &unsel = disabled ? disabledUnselectedStyle : unselectedStyle;
    left->setStyleSheet(i == 0 ? sel : unsel);
    right->setStyleSheet(i == 0 ? unsel : sel);
    emit valueChanged(i);
}

int ToggleButton::getPressedButton() { return pressedButton; }

void ToggleButton::setDisabled(bool d) {
    disabled = d;
    setPressedButton(pressedButton);
    left->setPlaySound(!d);
    right->setPlaySound(!d);
}

void ToggleButton::setPlaySound(bool on) {
    left->setPlaySound(on);
    right->setPlaySound(on);
}

void ToggleButton::press(int i) {
    if (disabled)
        return;
    setPressedButton(i);
}
