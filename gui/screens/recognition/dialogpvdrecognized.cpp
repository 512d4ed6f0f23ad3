#include "dialogpvdrecognized.h"

#include "pmapi.h"
#include "shell.h"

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
    : QDialog(parent), ui(new Ui_DialogPvdRecognized), autoCloseMs(autoClose) {
    cancelButton = new LabelButton(this);
    confirmButton = new LabelButton(this);
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &DialogPvdRecognized::timeOut);

    QFont f = ui->infoText->font();
    f.setWeight(63);
    f.setPixelSize(28);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    ui->infoText->setFont(f);
    ui->infoText->setAlignment(Qt::AlignCenter);
    ui->infoText->setWordWrap(true);
    ui->infoText->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    Shell *mw = Shell::get();
    struct {
        LabelButton *button;
        const char *key;
        void (DialogPvdRecognized::*slot)();
    } buttons[] = {{confirmButton, "Dialog_ButtonConfirm", &DialogPvdRecognized::okTouch},
                   {cancelButton, "Dialog_ButtonCancel", &DialogPvdRecognized::timeOut}};
    for (auto &b : buttons) {
        b.button->setAlignment(Qt::AlignCenter);
        b.button->setStyleSheet("color : #ffffff;");
        if (mw)
            Pm::setText(b.button, mw->getScript(b.key));
        connect(b.button, &LabelButton::selected, this, b.slot);
        ui->buttonLayout->addWidget(b.button);
        b.button->hide();
    }
    ui->buttonWidget->hide();
    setAttribute(Qt::WA_DeleteOnClose);
}

DialogPvdRecognized::~DialogPvdRecognized() { delete ui; }

void DialogPvdRecognized::setButtonType(ButtonTypes flags) {
    confirmButton->hide();
    cancelButton->hide();
    ui->buttonWidget->hide();
    if (flags & Ok)
        confirmButton->show();
    if (flags & Cancel)
        cancelButton->show();
    if (!(flags & NoButton))
        ui->buttonWidget->show();
}

void DialogPvdRecognized::setButtonType() { setButtonType(ButtonTypes(NoButton)); }

// A hide-only popup belongs to its owner: no road of closing frees it.
void DialogPvdRecognized::setHideOnly(bool on) {
    hideOnly = on;
    setAttribute(Qt::WA_DeleteOnClose, !on);
}
bool DialogPvdRecognized::getHideOnly() { return hideOnly; }
void DialogPvdRecognized::checkWindowChange(bool on) { closeOnWindowChange = on; }
void DialogPvdRecognized::setTimer(int seconds) { autoCloseMs = 1000 * seconds; }
void DialogPvdRecognized::setInfoText(QString text) { ui->infoText->setText(text); }
void DialogPvdRecognized::setInfoTextFont(QFont font) { ui->infoText->setFont(font); }
void DialogPvdRecognized::setDisableBackground(bool on) {
    if (on)
        ui->background->hide();
}

void DialogPvdRecognized::showEvent(QShowEvent *) {
    timer->stop();
    if (autoCloseMs > 0)
        timer->start(autoCloseMs);
    Shell *mw = Shell::get();
    if (closeOnWindowChange && mw)
        connect(mw->shellWidget(), SIGNAL(signal_changeWindow(QString)), this, SLOT(timeOut()), Qt::UniqueConnection);
    if (mw && isWindow())
        move(mw->shellWidget()->mapToGlobal(QPoint(0, 0)));
    raise();
}

void DialogPvdRecognized::hideEvent(QHideEvent *) { timer->stop(); }

void DialogPvdRecognized::finishLater(bool accepted) {
    QTimer::singleShot(closeDelayMs, this, [this, accepted] {
        if (hideOnly)
            hide();
        else if (accepted)
            accept();
        else
            reject();
    });
}

void DialogPvdRecognized::timeOut() {
    timer->stop();
    emit closePopup();
    finishLater(false);
}

void DialogPvdRecognized::okTouch() {
    timer->stop();
    finishLater(true);
    emit touchOk();
}
