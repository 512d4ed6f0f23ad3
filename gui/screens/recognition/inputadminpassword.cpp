#include "inputadminpassword.h"

#include <QTimer>

#include "pmapi.h"
#include "shell.h"
#include "term/codes.h"
#include "textedit.h"
#include "topdepth_3depth.h"
#include "topmenu.h"

using namespace GuiRec;

InputAdminPassword::InputAdminPassword(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    ui.setupUi(this);
    // A password typed in front of others is not shown.
    ui.uid->setEchoMode(QLineEdit::Password);
    ui.uid->installEventFilter(this);
    connect(ui.top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
    connect(ui.top_depth, SIGNAL(pressBtn2()), this, SLOT(nextButtonTouch()));
}

void InputAdminPassword::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    mw->GetGuiMenu(menu);
    mw->SendCommand(MQ_GUI_MENU_STATE, 1, 0);
    mw->StartMenuTimer(3, "stayWindow");
    QTimer::singleShot(0, ui.uid, SLOT(setFocus()));
    Pm::setText(ui.top_depth->label, mw->getScript("TopDepthTitle_EnterAdminPass"));
    Pm::setText(ui.top_depth->ic1_title, mw->getScript("TopMenu_OK"));
    Pm::setText(ui.info, mw->getScript("Info_PleaseEntherAdminPassword"));
    ui.uid->setStyleSheet(EntryForm::fieldStyle);
    mw->ResetMenuTimer(10);
}

void InputAdminPassword::hideEvent(QHideEvent *event) {
    WindowForm::hideEvent(event);
    ui.uid->clear();
}

bool InputAdminPassword::eventFilter(QObject *obj, QEvent *event) {
    if (obj == ui.uid)
        entryFieldEvent(ui.uid, event);
    return WindowForm::eventFilter(obj, event);
}

void InputAdminPassword::ShowPopup(int, int) { Shell::get()->PlaySound(203); }

// Exact, case-sensitive comparison with the stored text, read within its
// 11-byte field.
void InputAdminPassword::nextButtonTouch() {
    QString stored = QString::fromLatin1(fieldBytes(menu, MENU_PASSWORD, MENU_PASSWORD_LEN));
    if (ui.uid->text() == stored)
        Shell::get()->changeWindow("ktrMenuWindow");
    else
        ShowPopup(0, 0);
}

void InputAdminPassword::prevButtonTouch() { Shell::get()->changeWindow("stayWindow"); }
