#include "dialogform.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

#include <QSpacerItem>

#include "pmapi.h"
#include "shell.h"

void Ui_DialogForm::setupUi(QDialog *dialog) {
    if (dialog->objectName().isEmpty())
        dialog->setObjectName("DialogForm");
    dialog->resize(480, 800);
    dialog->setWindowTitle("Dialog");
    background = new QLabel(dialog);
    background->setObjectName("background");
    background->setGeometry(0, 0, 480, 800);
    background->setText("");
    widget = new QWidget(dialog);
    widget->setObjectName("widget");
    widget->setGeometry(0, 0, 480, 812);
    widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    verticalLayout = new QVBoxLayout(widget);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(15, 0, 15, 0);
    verticalLayout->addItem(new QSpacerItem(20, 264, QSizePolicy::Minimum, QSizePolicy::Expanding));
    dialogForm = new QWidget(widget);
    dialogForm->setObjectName("dialogForm");
    dialogForm->setMinimumSize(400, 250);
    dialogForm->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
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
    verticalLayout_3 = new QVBoxLayout(infoWidget);
    verticalLayout_3->setObjectName("verticalLayout_3");
    verticalLayout_3->setSpacing(0);
    // A message wrapped to the full width would run into the rounded frame.
    verticalLayout_3->setContentsMargins(24, 30, 24, 30);
    infoText = new QLabel(infoWidget);
    infoText->setObjectName("infoText");
    infoText->setMinimumHeight(200);
    infoText->setStyleSheet("#infoText{\n\tcolor : #ffffff;\n}");
    infoText->setTextFormat(Qt::AutoText);
    infoText->setText("<html><head/><body><p><br/></p></body></html>");
    verticalLayout_3->addWidget(infoText);
    verticalLayout_2->addWidget(infoWidget);
    buttonWidget = new QWidget(dialogForm);
    buttonWidget->setObjectName("buttonWidget");
    buttonWidget->setMinimumHeight(66);
    buttonWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    horizontalLayout_2 = new QHBoxLayout(buttonWidget);
    horizontalLayout_2->setObjectName("horizontalLayout_2");
    horizontalLayout_2->setSpacing(0);
    horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
    buttonLayout = new QHBoxLayout();
    buttonLayout->setObjectName("buttonLayout");
    buttonLayout->setSpacing(0);
    horizontalLayout_2->addLayout(buttonLayout);
    verticalLayout_2->addWidget(buttonWidget);
    verticalLayout->addWidget(dialogForm);
    verticalLayout->addItem(new QSpacerItem(20, 264, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

static ScriptHandler::Script uiText(const char *key) {
    Shell *mw = Shell::get();
    return mw ? mw->getScript(key) : ScriptHandler::Script();
}

DialogForm::DialogForm(QWidget *parent) : QDialog(parent) {
    cancelButton = new LabelButton(this);
    confirmButton = new LabelButton(this);
}

DialogForm::DialogForm(QWidget *parent, int autoClose) : DialogForm(parent) {
    ui = new Ui_DialogForm;
    ui->setupUi(this);
    setUpForm(ui->background, ui->infoText, ui->buttonWidget, ui->buttonLayout, autoClose);
}

void DialogForm::setUpForm(QLabel *background_, QLabel *info, QWidget *buttons, QHBoxLayout *buttonRow,
                           int autoClose) {
    background = background_;
    infoText = info;
    buttonWidget = buttons;
    setAttribute(Qt::WA_TranslucentBackground);
    timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, SIGNAL(timeout()), this, SLOT(timeOut()));

    infoText->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    infoText->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QFont f = infoText->font();
    f.setWeight(63);
    f.setPixelSize(28);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    infoText->setFont(f);
    infoText->setWordWrap(true);

    autoCloseMs = autoClose;

    confirmButton->setAlignment(Qt::AlignCenter);
    confirmButton->setStyleSheet("color : #ffffff;");
    Pm::setText(confirmButton, uiText("Dialog_ButtonConfirm"));
    connect(confirmButton, SIGNAL(selected()), this, SLOT(okTouch()));
    buttonRow->addWidget(confirmButton);
    confirmButton->hide();

    cancelButton->setAlignment(Qt::AlignCenter);
    cancelButton->setStyleSheet("color : #ffffff;");
    Pm::setText(cancelButton, uiText("Dialog_ButtonCancel"));
    connect(cancelButton, SIGNAL(selected()), this, SLOT(timeOut()));
    buttonRow->addWidget(cancelButton);
    cancelButton->hide();

    buttonWidget->hide();
    setAttribute(Qt::WA_DeleteOnClose);
}

DialogForm::~DialogForm() { delete ui; }

void DialogForm::setButtonType(ButtonType flags) {
    confirmButton->hide();
    cancelButton->hide();
    buttonWidget->hide();
    if (flags & ButtonConfirm)
        confirmButton->show();
    if (flags & ButtonCancel)
        cancelButton->show();
    if (!(flags & ButtonNone))
        buttonWidget->show();
}

void DialogForm::setButtonType() { setButtonType(ButtonType(ButtonNone)); }

void DialogForm::setInfoText(QString text) { infoText->setText(text); }
void DialogForm::setInfoTextFont(QFont font) { infoText->setFont(font); }
// A hide-only popup is kept by its owner: closing it by any road (the Escape
// key, a window manager's close button) only hides it, never frees it.
void DialogForm::setHideOnly(bool on) {
    hideOnly = on;
    setAttribute(Qt::WA_DeleteOnClose, !on);
}
bool DialogForm::getHideOnly() { return hideOnly; }

void DialogForm::setDisableBackground(bool on) {
    if (on)
        background->hide();
}

void DialogForm::checkWindowChange(bool on) { closeOnWindowChange = on; }

void DialogForm::setTimer(int seconds) {
    autoCloseMs = 1000 * seconds;
    timer->stop();
    if (autoCloseMs >= 1)
        timer->start(autoCloseMs);
}

// The dialog lies over the whole screen: it takes the main window's place
// instead of being centred over its parent.
void DialogForm::showEvent(QShowEvent *) {
    timer->stop();
    if (autoCloseMs > 0)
        timer->start(autoCloseMs);
    Shell *mw = Shell::get();
    if (closeOnWindowChange && mw)
        connect(mw->shellWidget(), SIGNAL(signal_changeWindow(QString)), this, SLOT(timeOut()), Qt::UniqueConnection);
    if (mw && isWindow())
        move(mw->shellWidget()->mapToGlobal(QPoint(0, 0)));
    if (mw && isWindow() && coverOnShow && opaqueWindows())
        coverWith(mw->shellWidget());
    raise();
}

void DialogForm::hideEvent(QHideEvent *) {
    timer->stop();
    cover = QPixmap();
}

bool DialogForm::opaqueWindows() { return QGuiApplication::platformName() == "xcb"; }

// Every popup dims what it lies over, whether it keeps its background label
// or not: one look for the kit's popups.
static const QColor kDim(0, 0, 0, 110);

void DialogForm::coverWith(QWidget *screen) {
    if (!screen)
        return;
    QPixmap under = screen->grab(QRect(0, 0, 480, 800));
    QPainter dim(&under);
    dim.fillRect(under.rect(), kDim);
    dim.end();
    cover = under;
    update();
}

void DialogForm::paintEvent(QPaintEvent *) {
    QPainter p(this);
    if (!cover.isNull())
        p.drawPixmap(0, 0, cover);
    else
        p.fillRect(rect(), kDim);
}

void DialogForm::timeOut() {
    timer->stop();
    emit closePopup();
    QTimer::singleShot(closeDelayMs, this, [this] {
        if (hideOnly)
            hide();
        else
            reject();
    });
}

void DialogForm::okTouch() {
    timer->stop();
    QTimer::singleShot(closeDelayMs, this, [this] {
        if (hideOnly)
            hide();
        else
            accept();
    });
    emit touchOk();
}
