#include "inputdestination.h"

#include <QTimer>

#include "pmapi.h"
#include "servicekit.h"
#include "shell.h"
#include "term/codes.h"
#include "textedit.h"
#include "topdepth_3depth.h"
#include "topmenu.h"

using namespace GuiRec;

InputDestination::InputDestination(QWidget *parent, QString title) : WindowForm(parent, title) {
    setObjectName("InputDestination");
    setGeometry(0, 0, 480, 800);
    ui.setupUi(this);
    // The bar resolves the board path itself.
    ui.top->setLeftButtonImage("/ktr1/image/left_arrow.png");
    QFont f("Noto Sans CJK KR");
    f.setPixelSize(30);
    f.setWeight(63);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    ui.uid->setFont(f);
    ui.uid->installEventFilter(this);
    connect(ui.top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
    connect(ui.top_depth, SIGNAL(pressBtn2()), this, SLOT(nextButtonTouch()));
}

void InputDestination::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    mw->GetGuiUser(user);
    mw->GetGuiMenu(menu);
    ui.uid->clear();
    mw->SendCommand(MQ_GUI_MENU_STATE, 1, 0);
    mw->StartMenuTimer(3, "stayWindow");
    QTimer::singleShot(0, ui.uid, SLOT(setFocus()));
    Pm::setText(ui.top_depth->label, mw->getScript("TopDepthTitle_EnterDestination"));
    Pm::setText(ui.top_depth->ic1_title, mw->getScript("TopMenu_Next"));
    Pm::setText(ui.info, mw->getScript("Info_PleaseEntherDestination"));
    ui.uid->setStyleSheet(EntryForm::fieldStyle);
    mw->ResetMenuTimer(10);
}

void InputDestination::hideEvent(QHideEvent *event) {
    WindowForm::hideEvent(event);
    ui.uid->clear();
}

bool InputDestination::eventFilter(QObject *obj, QEvent *event) {
    if (obj == ui.uid)
        entryFieldEvent(ui.uid, event);
    return WindowForm::eventFilter(obj, event);
}

void InputDestination::nextButtonTouch() {
    Shell *mw = Shell::get();
    QString text = ui.uid->text();
    bool ok = true;
    uint number = text.isEmpty() ? 0 : text.toUInt(&ok);
    // The record holds one byte: a number that does not fit is refused
    // rather than stored as its remainder.
    if (!ok || number > 255) {
        Svc::showError(this, "ListItem_InputExceedRange");
        return;
    }
    user[kDestinationByte] = (uint8_t)number;
    mw->SetGuiUser(user);
    uint8_t method = user[USER_METHOD];
    if (method == 0 || method == 2 || method == 3) {
        mw->changeWindow("userEnroll_cardTagWindow");
        mw->SendCommand(MQ_GUI_USER_REGIST_ENTER, 0, 0);
    } else {
        // As the live view starts a face enrolment.
        mw->PlaySound(6);
        mw->SendCommand(MQ_GUI_LED_ONOFF, 2, 0);
        mw->SendCommand(MQ_GUI_CAMERA_ONOFF, 1, 1);
        mw->changeWindow("userEnroll_FaceWindow");
    }
}

void InputDestination::prevButtonTouch() {
    Shell *mw = Shell::get();
    if (menu[MENU_REGIST_MODE] != 0 || !mw->enrollFromLive)
        mw->changeWindow("userEnroll_qualWindow");
    else
        mw->changeWindow("stayWindow");
    ui.uid->clear();
}
