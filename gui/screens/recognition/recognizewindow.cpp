#include "recognizewindow.h"

#include <QDateTime>
#include <QPixmap>
#include <QVBoxLayout>

#include "boardpath.h"
#include "guilog.h"
#include "helloform.h"
#include "labelbutton.h"
#include "pmapi.h"
#include "shell.h"
#include "term/codes.h"
#include "textargs.h"
#include "topmenu.h"

using namespace GuiRec;

static QLabel *label(QWidget *parent, const char *name, int x, int y, int w, int h) {
    QLabel *l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(x, y, w, h);
    return l;
}

static QWidget *panel(QWidget *parent, const char *name, int x, int y, int w, int h) {
    QWidget *p = new QWidget(parent);
    p->setObjectName(name);
    p->setGeometry(x, y, w, h);
    p->setAttribute(Qt::WA_StyledBackground, true);
    return p;
}

static LabelButton *button(QWidget *parent, const char *name, int x, int y, int w, int h) {
    LabelButton *b = new LabelButton(parent);
    b->setObjectName(name);
    b->setGeometry(x, y, w, h);
    return b;
}

// Pictures of the payment buttons; the board paths are resolved here.
static void setLooks(LabelButton *b, const char *normal, const char *pressed, bool asStyle) {
    if (asStyle) {
        b->normalStyle = QString("background-image: url(%1);").arg(boardPath(normal));
        b->pressStyle = QString("background-image: url(%1);").arg(boardPath(pressed));
        b->setStyleSheet(b->normalStyle);
    } else {
        b->normalImage = boardPath(normal);
        b->pressImage = boardPath(pressed);
        b->setPixmap(QPixmap(b->normalImage));
        b->setScaledContents(true);
    }
}

RecognizeWindow::RecognizeWindow(QWidget *parent, QString t) : WindowForm(parent, t) {
    setGeometry(0, 0, 480, 800);
    setWindowTitle("Form");
    body = panel(this, "body", 0, 0, 480, 800);
    top = new TopMenu(body);
    top->setObjectName("top");
    top->setGeometry(0, 0, 480, 100);
    center = panel(body, "center", 0, 0, 480, 800);
    auto *centerLayout = new QVBoxLayout(center);
    centerLayout->setSpacing(0);
    centerLayout->setContentsMargins(0, 0, 0, 0);
    viewForm = new QWidget(center);
    viewForm->setObjectName("viewForm");
    buttonForm = new QWidget(center);
    buttonForm->setObjectName("buttonForm");
    buttonForm->setMaximumSize(0, 0);
    centerLayout->addWidget(viewForm);
    centerLayout->addWidget(buttonForm);
    top->raise();

    cardLayout = panel(this, "cardLayout", 0, 100, 480, 700);
    cardImg = label(cardLayout, "cardImg", 146, 122, 188, 140);
    cardImg->setPixmap(QPixmap("../resources/icons/icon-card-auth.png"));
    cardImg->setScaledContents(true);
    cardText = label(cardLayout, "cardText", 0, 300, 480, 180);
    cardText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    hide_faceLayout = panel(this, "hide_faceLayout", 11, 130, 458, 187);
    hide_faceLayout->setStyleSheet("#hide_faceLayout{border : 3px solid #79a7c0; border-radius: 15px;}");
    hide_faceText = label(hide_faceLayout, "hide_faceText", 180, 33, 260, 115);
    hide_faceText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hide_faceText->setWordWrap(true);
    hide_faceImg = label(hide_faceLayout, "hide_faceImg", 13, 13, 155, 155);
    hide_faceImg->setScaledContents(true);
    hide_faceImg->setPixmap(QPixmap("../resources/icons/icon-secreat-face.png"));

    inout_button_layout = panel(this, "inout_button_layout", 0, 586, 480, 214);
    inButton = button(inout_button_layout, "inButton", 0, 0, 239, 106);
    outButton = button(inout_button_layout, "outButton", 241, 0, 239, 106);
    breakButton = button(inout_button_layout, "breakButton", 0, 108, 239, 106);
    returnButton = button(inout_button_layout, "returnButton", 241, 108, 239, 106);

    completedTnALayout = panel(this, "completedTnALayout", 0, 100, 480, 700);
    completedTnaText = label(completedTnALayout, "completedTnaText", 0, 300, 480, 180);
    completedTnaText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    completedTnaIcon = label(completedTnALayout, "completedTnaIcon", 177, 146, 126, 126);
    completedTnaIcon->setScaledContents(true);

    check_layout = panel(this, "check_layout", 11, 350, 458, 440);
    check_layout->setStyleSheet("#hide_faceLayout{border : 3px solid #75a289; border-radius: 15px;}");
    check_text = label(check_layout, "check_text", 10, 250, 440, 155);
    check_text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    check_text->setWordWrap(true);
    check_image = label(check_layout, "check_image", 133, 50, 192, 192);
    check_image->setPixmap(QPixmap(boardPath("/ktr1/image/check_ok.png")));
    check_image->setScaledContents(true);

    food_layout = panel(this, "food_layout", 0, 350, 480, 450);
    food_pay_info = label(food_layout, "food_pay_info", 15, 0, 455, 155);
    food_pay_info->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    food_count_layout = panel(food_layout, "food_count_layout", 119, 180, 243, 80);
    food_count_minus = button(food_count_layout, "food_count_minus", 0, 14, 54, 54);
    food_count_field = label(food_count_layout, "food_count_field", 61, 0, 120, 80);
    food_count_field->setAlignment(Qt::AlignCenter);
    food_count_plus = button(food_count_layout, "food_count_plus", 189, 14, 54, 54);
    food_cancel = button(food_layout, "food_cancel", 7, 354, 227, 80);
    food_cancel->setAlignment(Qt::AlignCenter);
    food_pay = button(food_layout, "food_pay", 247, 354, 227, 80);
    food_pay->setAlignment(Qt::AlignCenter);

    for (QWidget *w : {cardLayout, hide_faceLayout, body, inout_button_layout, completedTnALayout, check_layout,
                       food_layout})
        w->raise();

    top->setLeftButtonImage(boardPath("/usr/img/ktr/resources/icons/top_menus/btn-gnb-menu.png"));
    top->setStyleSheet("#body{background : rgba(0,0,0,70);}.QLabel{color : #ffffff;}");
    connect(top, SIGNAL(leftButtonTouch()), this, SLOT(menuButtonTouch()));
    auto *helloLayout = new QVBoxLayout(viewForm);
    hello = new HelloForm(viewForm);
    helloLayout->addWidget(hello);
    hello->hide();
    setStyleSheet("#top > #body{   background : rgba(0,0,0,70);}#buttonForm{   background : #242d3f;}"
                  "QLabel{color : #ffffff;}");
    resultTimer.setSingleShot(true);
    connect(&resultTimer, SIGNAL(timeout()), this, SLOT(timerEnd()));
    connect(inButton, SIGNAL(selected()), this, SLOT(inButtonTouch()));
    connect(outButton, SIGNAL(selected()), this, SLOT(outButtonTouch()));
    connect(returnButton, SIGNAL(selected()), this, SLOT(inDutyButtonTouch()));
    connect(breakButton, SIGNAL(selected()), this, SLOT(outDutyButtonTouch()));
    connect(food_pay, SIGNAL(selected()), this, SLOT(payButtonTouch()));
    connect(food_count_plus, SIGNAL(selected()), this, SLOT(payCountPlus()));
    connect(food_count_plus, SIGNAL(isPressed()), this, SLOT(payCountPlus()));
    connect(food_count_minus, SIGNAL(selected()), this, SLOT(payCountMinus()));
    connect(food_count_minus, SIGNAL(isPressed()), this, SLOT(payCountMinus()));
    connect(food_cancel, SIGNAL(selected()), this, SLOT(cancelButtonTouch()));
    setLooks(food_count_minus, "/ktr1/image/pay_count_minus.png", "/ktr1/image/pay_count_minus_pressed.png", false);
    setLooks(food_count_plus, "/ktr1/image/pay_count_plus.png", "/ktr1/image/pay_count_plus_pressed.png", false);
    setLooks(food_cancel, "/ktr1/image/pay_cancel_normal.png", "/ktr1/image/pay_cancel_press.png", true);
    setLooks(food_pay, "/ktr1/image/pay_confirm_normal.png", "/ktr1/image/pay_confirm_press.png", true);
    for (QWidget *w : {cardLayout, hide_faceLayout, inout_button_layout, completedTnALayout, check_layout,
                       food_layout})
        w->hide();
}

RecognizeWindow::~RecognizeWindow() = default;

void RecognizeWindow::hideRaise(QWidget *w, bool show) {
    w->setVisible(show);
    if (show)
        w->raise();
}

void RecognizeWindow::viewStateMode() { Shell::get()->GetGuiMenu(menu); }

void RecognizeWindow::timerReset(int seconds) {
    resultTimer.stop();
    resultTimer.start(seconds * 1000);
}

void RecognizeWindow::timerReset() { timerReset(resultSeconds); }

void RecognizeWindow::selectMenu(int show) { top->setLeftButtonVisible(show != 0); }

void RecognizeWindow::setUserID(QString text) {
    Shell *mw = Shell::get();
    mw->setState1N1(0);
    userIdText = text;
    viewStateMode();
    timerReset(resultSeconds);
    bool registration = menu[MENU_REGIST_MODE] == 0;
    uint8_t mode = menu[MENU_DEVICE_MODE];
    const char *head = nullptr, *status = nullptr;
    if (registration) {
        if (!text.isEmpty()) {
            head = "Info_Authenticated_TnA_DEMO";
            status = "Info_Registered";
        }
    } else if (mode == 0 || mode == 2) {
        head = text.isEmpty() ? "Info_Authenticated_TnA" : "Info_Authenticated_TnA_DEMO";
        status = "Info_Authenticated";
    } else {
        head = "Info_Authenticated_TnA_DEMO";
        status = text.isEmpty() ? "Info_NoAccessTime" : "Info_Authenticated";
    }
    if (head) {
        Pm::setText(hide_faceText, mw->getScript(head));
        hide_faceText->setText(fillArgs(hide_faceText->text(), {text}));
    }
    if (status)
        Pm::setText(check_text, mw->getScript(status));
}

void RecognizeWindow::setThumbnail(int kind, QString name) {
    QString path = kind == 0 ? userFolder + name : kind == -1 ? name : thumbFolder + name;
    viewStateMode();
    if (menu[MENU_PHOTO_OFF] != 0) {
        hide_faceImg->hide();
        hide_faceImg->setPixmap(QPixmap());
    } else {
        hide_faceImg->show();
        QPixmap pm(boardPath(path));
        if (pm.isNull() && !name.isEmpty())
            GUI_LOG("picture missing: %s", qPrintable(path));
        hide_faceImg->setPixmap(pm);
    }
    if (!name.isEmpty()) {
        thumbPath = path;
        hasThumbnail = true;
    }
    update();
}

void RecognizeWindow::showPage() {
    Shell *mw = Shell::get();
    viewStateMode();
    if (auto *l = viewForm->layout()) {
        l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter | Qt::AlignBottom);
        l->setSpacing(30);
        l->setContentsMargins(0, 0, 0, 30);
    }
    for (QWidget *w : {static_cast<QWidget *>(hello), cardLayout, hide_faceLayout, completedTnALayout,
                       inout_button_layout, check_layout, food_layout})
        w->hide();
    if (menu[MENU_PHOTO_OFF] == 0)
        hide_faceImg->setPixmap(hasThumbnail ? QPixmap(boardPath(thumbPath)) : QPixmap());
    hideRaise(hide_faceLayout, true);
    hideRaise(check_layout, true);
    mw->StopMenuTimer();
    timerReset(resultSeconds);
    mw->SendCommand(MQ_GUI_MENU_STATE, 0, 0);
    payCount = 0;
    uint8_t mode = menu[MENU_DEVICE_MODE];
    if (mode == 0) {
        hideRaise(inout_button_layout, true);
        struct {
            LabelButton *b;
            const char *normal, *pressed;
        } keys[] = {{inButton, "/usr/img/in.png", "/usr/img/in_pressed.png"},
                    {outButton, "/usr/img/out.png", "/usr/img/out_pressed.png"},
                    {breakButton, "/usr/img/break.png", "/usr/img/break_pressed.png"},
                    {returnButton, "/usr/img/return.png", "/usr/img/return_pressed.png"}};
        for (auto &k : keys) {
            k.b->normalImage = boardPath(k.normal);
            k.b->pressImage = boardPath(k.pressed);
            k.b->setPixmap(QPixmap(k.b->normalImage));
            k.b->setScaledContents(true);
        }
        check_layout->hide();
    } else if (mode == 2) {
        if (mw->getWorkMode() == 0)
            return;
        payCount = 1;
        updatePaymentCount();
        hideRaise(food_layout, true);
        food_count_layout->setVisible(menu[MENU_MEAL_REPEAT] != 0);
        Pm::setText(food_pay_info, mw->getScript("Info_MakeUpAccount"));
        Pm::setText(food_cancel, mw->getScript("Button_Cancel"));
        Pm::setText(food_pay, mw->getScript("Button_Payment"));
        check_layout->hide();
    }
}

void RecognizeWindow::updatePaymentCount() {
    Pm::setText(food_count_field, Shell::get()->getScript("Arg_logListInfoUID"));
    food_count_field->setText(fillArgs(food_count_field->text(), {QString::number(payCount)}));
    // The entry is a log row's small id text; the count the person chooses
    // reads as large as the "-" and "+" beside it.
    QFont big = food_count_field->font();
    big.setPixelSize(44);
    food_count_field->setFont(big);
    timerReset(resultSeconds);
}

void RecognizeWindow::payCountPlus() {
    Shell::get()->SendCommand(MQ_GUI_ALARM_BUTTON, 35, 0);
    payCount = qMin(payCount + 1, 99);
    updatePaymentCount();
}

void RecognizeWindow::payCountMinus() {
    Shell::get()->SendCommand(MQ_GUI_ALARM_BUTTON, 35, 0);
    payCount = qMax(payCount - 1, 1);
    updatePaymentCount();
}

void RecognizeWindow::attendanceKey(int key, const char *textKey) {
    Shell *mw = Shell::get();
    mw->SendCommand(MQ_GUI_ALARM_BUTTON, (uint8_t)key, 0);
    for (QWidget *w : {cardLayout, hide_faceLayout, check_layout, inout_button_layout})
        w->hide();
    completedTnaIcon->setPixmap(QPixmap(boardPath("/usr/img/check.png")));
    Pm::setText(completedTnaText, mw->getScript(textKey));
    QDateTime now = boardNow();
    completedTnaText->setText(
        fillArgs(completedTnaText->text(), {now.toString("MM/dd"), now.toString("AP"), now.toString("hh:mm")}));
    hideRaise(completedTnALayout, true);
    timerReset(attendanceSeconds);
}

void RecognizeWindow::inButtonTouch() { attendanceKey(16, "Info_Authenticated_Complet_In"); }
void RecognizeWindow::outButtonTouch() { attendanceKey(17, "Info_Authenticated_Complet_Out"); }
void RecognizeWindow::outDutyButtonTouch() { attendanceKey(18, "Info_Authenticated_Complet_Break"); }
void RecognizeWindow::inDutyButtonTouch() { attendanceKey(19, "Info_Authenticated_Complet_Return"); }

void RecognizeWindow::payButtonTouch() {
    Shell *mw = Shell::get();
    paid = true;
    if (payCount == 1)
        mw->SendCommand(MQ_GUI_ALARM_BUTTON, 32, 1);
    else if (payCount > 1)
        mw->SendCommand(MQ_GUI_ALARM_BUTTON, 33, (uint8_t)payCount);
    food_layout->hide();
    Pm::setText(check_text, mw->getScript("Info_PaymentCompleted"));
    static const char *meals[] = {"ListItem_Breakfast", "ListItem_Lunch", "ListItem_Dinner", "ListItem_Supper"};
    int w = mw->getWorkMode();
    QString meal = (w >= 6 && w <= 9) ? mw->getScript(meals[w - 6]).script : QString();
    check_text->setText(fillArgs(check_text->text(), {meal, QString::number(payCount)}));
    hideRaise(check_layout, true);
    timerReset(paymentSeconds);
}

void RecognizeWindow::menuButtonTouch() { Shell::get()->changeWindow("ktrMenuWindow"); }
void RecognizeWindow::homeButtonTouch() { cancelButtonTouch(); }
void RecognizeWindow::cancelButtonTouch() { Shell::get()->changeWindow("stayWindow"); }
void RecognizeWindow::stateButtonTouch() { Shell::get()->SendCommand(MQ_GUI_ALARM_BUTTON, 1, 0); }
void RecognizeWindow::timerEnd() { Shell::get()->changeWindow("liveWindow"); }

void RecognizeWindow::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    showPage();
    top->setTopInfo(menu[MENU_TOP_INFO]);
}

void RecognizeWindow::hideEvent(QHideEvent *event) {
    WindowForm::hideEvent(event);
    Shell *mw = Shell::get();
    if (!mw)  // the program is ending
        return;
    hasThumbnail = false;
    int w = mw->getWorkMode();
    if (menu[MENU_DEVICE_MODE] == 2 && w >= 6 && w <= 9 && !paid)
        mw->SendCommand(MQ_GUI_ALARM_BUTTON, 34, 0);
    mw->SendCommand(MQ_GUI_DEVICE_CONTROL, 0, 0);
    resultTimer.stop();
    paid = false;
}
