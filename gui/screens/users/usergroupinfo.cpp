#include "usergroupinfo.h"

#include <QVBoxLayout>

#include "dialogform.h"
#include "guilog.h"
#include "labelbutton.h"
#include "menubuttondepth3a.h"
#include "pmapi.h"
#include "restclass.h"
#include "restparams.h"
#include "shell.h"
#include "term/codes.h"
#include "topdepth_3depth.h"

using namespace GuiRec;

namespace {
const char *kRowKeys[6] = {"Button_AllUsers",  "Button_GeneralUsers", "Button_InOutUsers",
                           "Button_FaceOnlyUsers", "Button_AdminUsers", "Button_VisitUsers"};
// The deletion type reported for each class of 1932 (class 2 is not reported).
const char *reportType(uint32_t userClass) {
    switch (userClass) {
    case 0: return "1";
    case 1: return "3";
    case 3: return "4";
    case 4: return "2";
    default: return nullptr;
    }
}
}  // namespace

UserGroupInfo::UserGroupInfo(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    setTopLayout();
    auto *layout = new QVBoxLayout;
    const char *rowSlots[RowCount] = {SLOT(deleteAllUser()), SLOT(deleteGeneralUser()), SLOT(deleteInOutUser()),
                                   SLOT(deleteFaceUser()), SLOT(deleteAdmin()), nullptr};
    for (int i = 0; i < RowCount; i++) {
        rows[i] = new MenuButtonDepth3a;
        rows[i]->setObjectName(QString("row%1").arg(i));
        rows[i]->setMaximumHeight(108);
        rows[i]->title->setStyleSheet("color : #ffffff;");
        if (rowSlots[i])
            connect(rows[i], SIGNAL(pressDeleteBtn()), this, rowSlots[i]);
        if (i == RowInOut) {
            rows[i]->setParent(this);
            rows[i]->hide();
        } else {
            layout->addWidget(rows[i]);
        }
    }
    rows[RowVisitor]->icon_delete->hide();
    userScreenList(this, layout);
    bars.depth->raise();
    popupTimer.setSingleShot(true);
    connect(&popupTimer, SIGNAL(timeout()), this, SLOT(PopupTimeout()));
    deleteWait.setSingleShot(true);
    connect(&deleteWait, SIGNAL(timeout()), this, SLOT(deleteWaitTimeout()));
}

void UserGroupInfo::setTopLayout() { bars.setup(this, true); }

void UserGroupInfo::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    Pm::setText(bars.depth->label, mw->getScript("TopDepthTitle_UserGroupInfo"));
    // The counts held until the fresh ones come, never a bare "%1".
    for (int row = 0; row < RowCount; row++)
        setRowText(row, true);
    mw->SendCommand(MQ_GUI_USER_REQ_INFO, 0, 0);
}

void UserGroupInfo::hideEvent(QHideEvent *event) { WindowForm::hideEvent(event); }

void UserGroupInfo::setRowText(int row, bool withCount) {
    QLabel *label = rows[row]->title;
    Pm::setText(label, Shell::get()->getScript(kRowKeys[row]));
    if (withCount)
        label->setText(label->text().replace("%1", QString::number(rowCount(row))));
}

// The general row counts what its deletion removes: every non-administrator,
// visitors included.
uint32_t UserGroupInfo::rowCount(int row) const {
    switch (row) {
    case RowAll: return counters[0];
    case RowGeneral: return counters[0] - counters[1];
    case RowInOut: return counters[3];
    case RowFace: return counters[4];
    case RowAdmin: return counters[1];
    case RowVisitor: return counters[8];
    default: return 0;
    }
}

void UserGroupInfo::UpdateUserCount(char *data, int length) {
    if (!data || length < REC_COUNTERS_SIZE) {
        GUI_LOG("user counters of %d bytes ignored", length);
        return;
    }
    for (int i = 0; i < 9; i++)
        counters[i] = (uint32_t)readI32(reinterpret_cast<const uint8_t *>(data) + 4 * i);
    for (int row = 0; row < RowCount; row++)
        setRowText(row, true);
}

void UserGroupInfo::deleteGroup(const char *questionKey, int userClass, bool waitPopup) {
    Shell *mw = Shell::get();
    DialogForm *question = new DialogForm(this, 5000);
    question->setInfoText(mw->getScript(questionKey).script);
    question->setButtonType(DialogForm::ButtonType(DialogForm::ButtonConfirm | DialogForm::ButtonCancel));
    if (question->exec() != 1)
        return;
    mw->SendCommand(MQ_GUI_USER_DELETE_ALL, (uint8_t)userClass, 0);
    if (waitPopup)
        ShowPopup(16, 0);
    // Reported once term_main confirms it (ShowAllDeleteResult), not before.
    deleteWait.start(deleteWaitMs);
}

void UserGroupInfo::deleteAllUser() { deleteGroup("ListItem_DeleteAllUsers", 3, true); }
void UserGroupInfo::deleteGeneralUser() { deleteGroup("ListItem_AllGeneralUsers", 0, true); }
void UserGroupInfo::deleteFaceUser() { deleteGroup("ListItem_DeleteFaceOnlyUsers", 4, true); }
void UserGroupInfo::deleteAdmin() { deleteGroup("ListItem_DeleteAllAdmins", 1, false); }
void UserGroupInfo::deleteInOutUser() { deleteGroup("ListItem_DeleteAllInOutUsers", 2, true); }

void UserGroupInfo::ShowAllDeleteResult(unsigned char result, unsigned char admins, char *data, int length) {
    adminsLeft = admins;
    if (result == 0) {
        deleteWait.stop();
        uint32_t userClass = data && length >= 4 ? (uint32_t)readI32(reinterpret_cast<const uint8_t *>(data)) : 99;
        if (userClass > 4) {
            GUI_LOG("group deletion result of %d bytes names no class", length);
            ClosePopup();
            return;
        }
        ShowPopup(5 + (int)userClass, 3);
        if (const char *type = reportType(userClass)) {
            FR36_Parameter rec;
            rec.field[0] = type;
            RestClass::SendCommand(9, QVariant::fromValue(rec));
        }
        if (adminsLeft == 0)
            Shell::get()->changeWindow("userEnrollMenuWindow");
    } else if (result == 1) {
        deleteWait.stop();
        ShowPopup(10, 3);
    }
}

// No result from term_main: the wait ends as a failed deletion.
void UserGroupInfo::deleteWaitTimeout() {
    GUI_LOG("no result of the group deletion");
    ShowPopup(10, 3);
}

void UserGroupInfo::ShowPopup(int kind, int seconds) {
    if (seconds != 0)
        popupTimer.start(seconds * 1000);
    else
        popupTimer.stop();
    static const char *keys[] = {"ListItem_AllRegularUsersDeleted", "ListItem_AllAdminUsersDeleted",
                                 "ListItem_AllAccessUsersDeleted", "ListItem_AllUsersDeleted",
                                 "ListItem_AllFaceUsersDeleted", "ListItem_FailedDeleted"};
    Shell *mw = Shell::get();
    QString text;
    if (kind >= 5 && kind <= 10)
        text = mw->getScript(keys[kind - 5]).script;
    else if (kind == 16)
        text = mw->getScript("ListItem_Deleting").script;
    if (kind == 10)
        mw->PlaySound(203);
    if (!popup) {
        popup = new DialogForm(this, 0);
        popup->setHideOnly(true);
    }
    popup->setInfoText(text);
    popup->show();
    popupKind = kind;
    popupShown = true;
}

void UserGroupInfo::PopupTimeout() { ClosePopup(); }

void UserGroupInfo::ClosePopup() {
    if (!popupShown)
        return;
    popupTimer.stop();
    popup->hide();
    popupKind = 0;
    popupShown = false;
}

void UserGroupInfo::prevButtonTouch() { Shell::get()->changeWindow("userMenuWindow"); }
void UserGroupInfo::homeButtonTouch() { Shell::get()->changeWindow("stayWindow"); }
