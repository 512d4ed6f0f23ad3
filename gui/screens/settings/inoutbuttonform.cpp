#include "inoutbuttonform.h"

#include "pmapi.h"
#include "shell.h"

static const char *const kNames[4] = {"in", "out", "outDuty", "inDuty"};
static const char *const kKeys[4] = {"Button_In", "Button_Out", "Button_OutDuty", "Button_InDuty"};
static const char *const kCaptions[4] = {"출근", "퇴근", "외출", "복귀"};

void Ui_InOutButtonForm::setupUi(QWidget *form) {
    form->setObjectName("InOutButtonForm");
    form->resize(420, 100);
    horizontalLayout = new QHBoxLayout(form);
    horizontalLayout->setSpacing(3);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 4; i++) {
        QByteArray name(kNames[i]);
        buttons[i] = new WidgetButton(form);
        buttons[i]->setObjectName(name + "Button");
        QWidget *area = new QWidget(buttons[i]);
        area->setGeometry(0, 0, 104, 100);
        QHBoxLayout *l = new QHBoxLayout(area);
        l->setSpacing(0);
        l->setContentsMargins(0, 0, 0, 0);
        texts[i] = new QLabel(area);
        texts[i]->setObjectName(name + "ButtonText");
        texts[i]->setAlignment(Qt::AlignCenter);
        l->addWidget(texts[i]);
        bottoms[i] = new QLabel(buttons[i]);
        bottoms[i]->setObjectName(name + "ButtonBottom");
        bottoms[i]->setGeometry(0, 96, 104, 4);
        bottoms[i]->setStyleSheet("background : #5effd7;");
        horizontalLayout->addWidget(buttons[i]);
    }
}

InOutButtonForm::InOutButtonForm(QWidget *parent) : QWidget(parent), ui(new Ui_InOutButtonForm) {
    ui->setupUi(this);
    QFont f("Noto Sans CJK KR");
    f.setPixelSize(33);
    f.setWeight(63);
    const char *targets[4] = {SLOT(pressIn()), SLOT(pressOut()), SLOT(pressOutDuty()), SLOT(pressInDuty())};
    for (int i = 0; i < 4; i++) {
        ui->texts[i]->setText(QString::fromUtf8(kCaptions[i]));
        ui->texts[i]->setFont(f);
        connect(ui->buttons[i], SIGNAL(selected()), this, targets[i]);
    }
}

InOutButtonForm::~InOutButtonForm() { delete ui; }

void InOutButtonForm::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    Shell *mw = Shell::get();
    for (int i = 0; i < 4; i++) {
        ui->bottoms[i]->hide();
        if (mw)
            Pm::setText(ui->texts[i], mw->getScript(kKeys[i]));
        ui->texts[i]->setStyleSheet("color : #d9dfe9;");
        ui->buttons[i]->setDisabled(false);
    }
    down = false;
}

void InOutButtonForm::pressed(int i) {
    if (!down) {
        down = true;
        ui->texts[i]->setStyleSheet("color : #5effd7;");
        ui->bottoms[i]->show();
        switch (i) {
        case 0: emit inCall(); break;
        case 1: emit outCall(); break;
        case 2: emit outDutyCall(); break;
        default: emit inDutyCall(); break;
        }
    }
    for (WidgetButton *b : ui->buttons)
        b->setDisabled(true);
}
