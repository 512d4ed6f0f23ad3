#include "userinfoupload.h"

#include <QGraphicsDropShadowEffect>
#include <QVBoxLayout>

#include "boardpath.h"
#include "dialogform.h"
#include "guilog.h"
#include "menubuttondepth3.h"
#include "shell.h"
#include "term/codes.h"
#include "topdepth_3depth.h"
#include "topmenu.h"

using namespace GuiRec;

namespace {
enum { Title, NewRow, NewCount, AllRow, AllCount };
const char *kTexts[5][2] = {
    {"사용자 정보 전송", ""},
    {"<span style='color : #b4c3d6; font-weight : 500;'>신규 사용자</span>",
     "<span style='color : #b4c3d6; font-weight : 500;'>New User</span>"},
    {"<span style='color : #5fabff; font-weight : 500;'>%1 명</span>",
     "<span style='color : #5fabff; font-weight : 500;'>%1 users</span>"},
    {"<span style='color : #b4c3d6; font-weight : 500;'>총 사용자</span>",
     "<span style='color : #b4c3d6; font-weight : 500;'>All Users</span>"},
    {"<span style='color : #5fabff; font-weight : 500;'>기존 %1명 + 신규 %2명</span>",
     "<span style='color : #5fabff; font-weight : 500;'>old %1users + new %2users</span>"},
};
struct PopupText {
    int kind;
    const char *text;
    bool error;
};
const PopupText kPopups[] = {
    {1, "Transmission complete", false},
    {2, "Cancel it first.", true},
    {3, "Restore the connection\nwith the network.", true},
    {4, "Exceeded maximum user quantity of controller", true},
    {5, "Transmission cancel", false},
    {6, "Transmission cancel", true},
    {7, "Transmission user not", true},
    {8, "Transmission new user not", true},
    {9, "Transmission fail", true},
    {11, "Exceeded maximum \nuser quantity so you cannot set\nto wireless lock controller.", true},
};
constexpr int MENU_CONTROLLER = 144;  // u32, the controller type
}  // namespace

UserInfoUpload::UserInfoUpload(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    setTopLayout();
    auto *layout = new QVBoxLayout;
    QFont rf("Noto Sans CJK KR");
    rf.setPixelSize(28);
    const char *rowSlots[2] = {SLOT(newUserButtonTouch()), SLOT(allUserButtonTouch())};
    for (int i = 0; i < 2; i++) {
        rows[i] = new MenuButtonDepth3;
        rows[i]->setObjectName(QString("row%1").arg(i));
        rows[i]->setMinimumHeight(108);
        rowLabel[i] = rows[i]->title;
        rowLabel[i]->setFont(rf);
        countLabel[i] = new QLabel;
        countLabel[i]->setObjectName(i == 0 ? "newCount" : "allCount");
        countLabel[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont cf("Noto Sans CJK KR");
        cf.setPixelSize(24);
        countLabel[i]->setFont(cf);
        // The English count is longer than the row leaves it: two lines.
        countLabel[i]->setWordWrap(true);
        rows[i]->customWidgetFrame->setMaximumWidth(300);
        rows[i]->addCustomWidget(countLabel[i]);
        layout->addWidget(rows[i]);
        connect(rows[i], SIGNAL(press()), this, rowSlots[i]);
    }
    userScreenList(this, layout);
    bars.depth->raise();
    evtChangeLang();
    popupTimer.setSingleShot(true);
    connect(&popupTimer, SIGNAL(timeout()), this, SLOT(PopupTimeout()));
    uploadWait.setSingleShot(true);
    connect(&uploadWait, SIGNAL(timeout()), this, SLOT(uploadWaitTimeout()));
}

void UserInfoUpload::setTopLayout() {
    bars.setup(this, true);
    bars.top->setRightButtonImage(boardPath("/usr/img/ktr/resources/icons/top_menus/btn-gnb-home@3x.png"));
}

void UserInfoUpload::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    mw->GetGuiMenu(menuSnapshot);
    bars.top->setTopInfo(menuSnapshot[MENU_TOP_INFO]);
    language = 1;
    evtChangeLang();
    mw->SendCommand(MQ_GUI_USER_REQ_INFO, 0, 0);
}

void UserInfoUpload::evtChangeLang() {
    bars.depth->setTitle(kTexts[Title][language]);
    rowLabel[0]->setText(kTexts[NewRow][language]);
    rowLabel[1]->setText(kTexts[AllRow][language]);
    countLabel[0]->setText(QString(kTexts[NewCount][language]).arg(0));
    countLabel[1]->setText(QString(kTexts[AllCount][language]).arg(0).arg(0));
}

uint32_t UserInfoUpload::controllerType() const { return (uint32_t)readI32(menuSnapshot + MENU_CONTROLLER); }

void UserInfoUpload::GetUserCount(int length, char *data) {
    if (controllerType() == 8)
        return;
    if (!data || length < REC_COUNTERS_SIZE) {
        GUI_LOG("user counters of %d bytes ignored", length);
        return;
    }
    memcpy(userCounts, data, REC_COUNTERS_SIZE);
    newUserCount = qMax(0, (int)readI32(userCounts + 8));
    allUserCount = qMax(0, (int)readI32(userCounts));
    setUserCount(allUserCount, newUserCount);
}

void UserInfoUpload::setUserCount(int all, int fresh) {
    countLabel[0]->setText(QString(kTexts[NewCount][1]).arg(fresh));
    countLabel[1]->setText(QString(kTexts[AllCount][1]).arg(all - fresh).arg(fresh));
}

void UserInfoUpload::upload(uint8_t which) {
    Shell *mw = Shell::get();
    mw->SendCommand(MQ_GUI_USER_UPLOAD, which, 0);
    mw->StopMenuTimer();
    uploadWait.start(uploadWaitMs);
}

void UserInfoUpload::newUserButtonTouch() {
    uint32_t type = controllerType();
    if (type == 2 || type == 5)
        ShowPopup(9);
    else if (newUserCount == 0)
        ShowPopup(8);
    else
        upload(0);
}

void UserInfoUpload::allUserButtonTouch() {
    uint32_t type = controllerType();
    if (type == 2 || type == 5)
        ShowPopup(9);
    else if (allUserCount == 0 && newUserCount == 0)
        ShowPopup(7);
    else
        upload(1);
}

void UserInfoUpload::ShowUserSendResult(unsigned char, unsigned char result, char *) {
    static const int kinds[] = {1, 2, 3, 4, 5};
    int kind = result <= 4 ? kinds[result] : result == 15 ? 11 : 0;
    if (!kind)
        return;
    uploadWait.stop();
    ShowPopup(kind);
}

// An upload never answered ends as a failed transmission; the idle timer,
// stopped by the upload, runs again.
void UserInfoUpload::uploadWaitTimeout() {
    GUI_LOG("no result of the user upload");
    ShowPopup(9);
}

void UserInfoUpload::ShowPopup(int kind) {
    popupTimer.stop();
    popupTimer.start(3000);
    const PopupText *p = nullptr;
    for (const PopupText &t : kPopups)
        if (t.kind == kind)
            p = &t;
    if (!p)
        return;
    Shell *mw = Shell::get();
    if (p->error)
        mw->PlaySound(203);
    if (!popupForm) {
        popupForm = new DialogForm(this, 0);
        popupForm->setHideOnly(true);
    }
    // The message wraps where the frame ends; fixed breaks left a word alone.
    popupForm->setInfoText(QString(p->text).simplified().toHtmlEscaped());
    popupForm->show();
    mw->StartMenuTimer();
}

void UserInfoUpload::PopupTimeout() {
    popupTimer.stop();
    if (popupForm)
        popupForm->hide();
}

void UserInfoUpload::prevButtonTouch() { Shell::get()->changeWindow("userMenuWindow"); }
void UserInfoUpload::homeButtonTouch() { Shell::get()->changeWindow("stayWindow"); }
