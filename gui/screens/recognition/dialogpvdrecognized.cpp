#include "dialogpvdrecognized.h"

void Ui_DialogPvdRecognized::setupUi(QDialog *dialog) {
    dialog->setObjectName("DialogPvdRecognized");
    dialog->resize(480, 800);
    dialog->setWindowTitle("Dialog");
    background = new QLabel(dialog);
    background->setObjectName("background");
    background->setGeometry(0, 0, 480, 800);
    widget = new QWidget(dialog);
    widget->setObjectName("widget");
    widget->setGeometry(0, 0, 480, 800);
    verticalLayout = new QVBoxLayout(widget);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(15, 0, 15, 0);
    // The panel sits in the middle of the screen over the dimmed background.
    verticalLayout->addStretch(1);
    dialogForm = new QWidget(widget);
    dialogForm->setObjectName("dialogForm");
    dialogForm->setMinimumSize(400, 250);
    dialogForm->setStyleSheet("#dialogForm{\n\tborder : 2px solid #ffffff; border-radius: 15px; "
                              "background : #000000; color : #ffffff;\n}");
    dialogForm->setAttribute(Qt::WA_StyledBackground, true);
    verticalLayout_2 = new QVBoxLayout(dialogForm);
    verticalLayout_2->setObjectName("verticalLayout_2");
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    infoWidget = new QWidget(dialogForm);
    infoWidget->setObjectName("infoWidget");
    infoWidget->setMinimumHeight(200);
    horizontalLayout = new QHBoxLayout(infoWidget);
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setSpacing(10);
    horizontalLayout->setContentsMargins(20, 10, 20, 10);
    pic = new QLabel(infoWidget);
    pic->setObjectName("pic");
    pic->setMinimumSize(150, 150);
    pic->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    pic->setScaledContents(true);
    pic->setAlignment(Qt::AlignCenter);
    pic->setText("TextLabel");
    horizontalLayout->addWidget(pic);
    infoText = new QLabel(infoWidget);
    infoText->setObjectName("infoText");
    infoText->setMinimumHeight(200);
    infoText->setTextFormat(Qt::RichText);
    infoText->setStyleSheet("#infoText{\n\tcolor : #ffffff;\n}");
    infoText->setText("<html><head/><body><p><br/></p></body></html>");
    horizontalLayout->addWidget(infoText);
    verticalLayout_2->addWidget(infoWidget);
    buttonWidget = new QWidget(dialogForm);
    buttonWidget->setObjectName("buttonWidget");
    buttonWidget->setMinimumHeight(66);
    horizontalLayout_2 = new QHBoxLayout(buttonWidget);
    horizontalLayout_2->setObjectName("horizontalLayout_2");
    horizontalLayout_2->setSpacing(0);
    horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
    buttonLayout = new QHBoxLayout();
    buttonLayout->setObjectName("buttonLayout");
    horizontalLayout_2->addLayout(buttonLayout);
    verticalLayout_2->addWidget(buttonWidget);
    verticalLayout->addWidget(dialogForm);
    verticalLayout->addStretch(1);
    background->lower();
}

DialogPvdRecognized::DialogPvdRecognized(QWidget *parent, int autoClose)
    : DialogForm(parent), ui(new Ui_DialogPvdRecognized) {
    ui->setupUi(this);
    setUpForm(ui->background, ui->infoText, ui->buttonWidget, ui->buttonLayout, autoClose);
    // Its own background stays as it is: no picture of the screen under it.
    coverOnShow = false;
}

DialogPvdRecognized::~DialogPvdRecognized() { delete ui; }

void DialogPvdRecognized::setTimer(int seconds) { autoCloseMs = 1000 * seconds; }
