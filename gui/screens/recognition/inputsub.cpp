#include "inputsub.h"

#include <QTimer>

#include "dialogform.h"
#include "pmapi.h"
#include "shell.h"
#include "term/codes.h"
#include "textedit.h"
#include "topdepth_3depth.h"
#include "topmenu.h"

using namespace GuiRec;

InputSub::InputSub(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    ui.setupUi(this);
    ui.top_depth->ic1_title->setText("확인");
    ui.uid->installEventFilter(this);
    setTopMenu();
    connect(ui.top_depth, SIGNAL(pressBtn2()), this, SLOT(nextButtonTouch()));
}

void InputSub::setTopMenu() { connect(ui.top, SIGNAL(leftButtonTouch()), this, SLOT(homeButtonTouch())); }

void InputSub::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    mw->GetGuiUser(user);
    mw->SendCommand(MQ_GUI_MENU_STATE, 1, 0);
    mw->StartMenuTimer(3, "stayWindow");
    QTimer::singleShot(0, ui.uid, SLOT(setFocus()));
    Pm::setText(ui.top_depth->label, mw->getScript("TopDepthTitle_EnterUID"));
    Pm::setText(ui.top_depth->ic1_title, mw->getScript("TopMenu_OK"));
    Pm::setText(ui.info, mw->getScript("Info_PleaseEntherTheCustomerNumber"));
    ui.uid->setPlaceholderText(mw->getScript("Info_CustomerNumberHint").script);
    ui.uid->setStyleSheet(EntryForm::fieldStyle);
}

void InputSub::hideEvent(QHideEvent *event) {
    WindowForm::hideEvent(event);
    Shell *mw = Shell::get();
    if (!mw)  // the program is ending
        return;
    ui.uid->clear();
    if (returnToStandby) {
        mw->SendCommand(MQ_GUI_LED_ONOFF, 1, 0);
        mw->SendCommand(MQ_GUI_CAMERA_ONOFF, 1, 0);
    }
    mw->SendCommand(MQ_GUI_MENU_STATE, 0, 0);
}

bool InputSub::eventFilter(QObject *obj, QEvent *event) {
    if (obj == ui.uid)
        entryFieldEvent(ui.uid, event);
    return WindowForm::eventFilter(obj, event);
}

void InputSub::nextButtonTouch() {
    Shell *mw = Shell::get();
    mw->ResetMenuTimer(10);
    QByteArray typed = ui.uid->text().toLatin1();
    memset(user + USER_UID, 0, 16);
    if (typed.size() < 6 || typed.size() > 11) {
        mw->ResetMenuTimer(10);
        ShowPopup(22, 0);
        return;
    }
    memcpy(user + USER_UID, typed.constData(), (size_t)typed.size());
    mw->SendCommand(MQ_GUI_USER_INFO_FACE_ACK, 0, 0, (uint16_t)typed.size(), typed.constData());
}

void InputSub::getResult(unsigned char result) {
    if (result == 0)
        Shell::get()->changeWindow("liveWindow");
    else if (result == 1)
        ShowPopup(1, 0);
}

void InputSub::ShowPopup(int kind, int) {
    Shell *mw = Shell::get();
    QString text;
    if (kind == 1) {
        text = mw->getScript("ListItem_UnregisteredID").script;
    } else if (kind == 22) {
        mw->PlaySound(203);
        text = mw->getScript("Error_EnterEleven").script;
    }
    DialogForm *popup = new DialogForm(this, 5000);
    popup->setInfoText(text);
    popup->setDisableBackground(true);
    popup->show();
}

void InputSub::homeButtonTouch() {
    returnToStandby = true;
    Shell::get()->changeWindow("stayWindow");
}

void InputSub::prevButtonTouch() { Shell::get()->changeWindow("ktrMenuWindow"); }
void InputSub::adminPassButtonTouch() { Shell::get()->changeWindow("InputAdminPassword"); }
