#include "usersearch_userinfo.h"

#include <string.h>

#include <QEvent>
#include <QListView>
#include <QThread>
#include <QVBoxLayout>

#include "boardpath.h"
#include "combobox.h"
#include "dialogform.h"
#include "entryform.h"
#include "guilog.h"
#include "menubuttondepth3.h"
#include "pmapi.h"
#include "scrollmenuform.h"
#include "shell.h"
#include "term/codes.h"
#include "textedit.h"
#include "topdepth_3depth.h"
#include "topmenu.h"
#include "userenroll_qualification.h"

using namespace GuiRec;

namespace {
const char *kRowKeys[5] = {"Button_CustomerID", "Button_AuthMethod", "SelectMode", "Button_Face", "Button_Card"};
const char *kMethodKeys[5] = {"ListItem_Card", "ListItem_Face", "ListItem_AuthFaceOrCard", "ListItem_AuthFaceAndCard",
                              "ListItem_AuthFaceAndID"};
const char *kRightKeys[2] = {"Toggle_AlarmAndInOut", "Toggle_InOutOnly"};
constexpr int USER_KNOWN = 38;      // what a found 2973 fills
}  // namespace

UserSearch_userInfo::UserSearch_userInfo(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    setTopLayout();
    auto *layout = new QVBoxLayout;
    const char *korean[5] = {"고객인증번호", "인증방법", "사용권한", "얼굴", "카드"};
    QFont rf("Noto Sans CJK KR");
    rf.setPixelSize(28);
    for (int i = 0; i < 5; i++) {
        rows[i] = new MenuButtonDepth3;
        rows[i]->setObjectName(QString("row%1").arg(i));
        rows[i]->setTitle(korean[i]);
        rows[i]->setTitleFont(rf);
        rows[i]->setMinimumHeight(108);
        rows[i]->setTitleStyleSheet("color : #ffffff;");
    }
    userIdLabel = new TextEdit;
    userIdLabel->setObjectName("customerId");
    userIdLabel->setFixedSize(212, 56);
    userIdLabel->setMaxLength(13);
    userIdLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    userIdLabel->setEnabled(false);
    userIdLabel->setDisabled(true);
    rows[0]->addCustomWidget(userIdLabel);
    methodList = new ComboBox;
    methodList->setObjectName("methodList");
    methodList->setFixedSize(282, 56);
    methodList->setEnabled(false);
    rows[1]->addCustomWidget(methodList);
    rows[1]->customWidgetFrame->setMaximumWidth(282);
    rightList = new ComboBox;
    rightList->setObjectName("rightList");
    rightList->setFixedSize(212, 56);
    rows[2]->addCustomWidget(rightList);
    rows[2]->hide();
    faceLabel = new QLabel;
    cardLabel = new QLabel;
    faceLabel->setObjectName("faceLabel");
    cardLabel->setObjectName("cardLabel");
    for (QLabel *l : {faceLabel, cardLabel}) {
        l->setFixedSize(212, 56);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setStyleSheet("color : #b4c3d6;");
        l->setFont(rf);
    }
    rows[3]->addCustomWidget(faceLabel);
    rows[4]->addCustomWidget(cardLabel);
    for (int i : {0, 1, 3, 4})
        layout->addWidget(rows[i]);
    list = userScreenList(this, layout);
    bars.depth->raise();
    connect(methodList, SIGNAL(currentIndexChanged(int)), this, SLOT(linkTypeToggle1(int)));
    connect(rightList, SIGNAL(currentIndexChanged(int)), this, SLOT(linkTypeToggle2(int)));
    changeWait.setSingleShot(true);
    connect(&changeWait, SIGNAL(timeout()), this, SLOT(changeWaitTimeout()));
}

void UserSearch_userInfo::setTopLayout() {
    bars.setup(this, true);
    bars.depth->setTitle("사용자 조회");
    QString icon = boardPath("/usr/img/ktr/resources/icons/top_depth/btn_gnb_save.png");
    bars.depth->setIcon_1(icon);
    bars.depth->setIcon_2(icon);
    bars.depth->setIcon_1Title("삭제");
    bars.depth->setIcon_2Title("저장");
    QFont bf("Noto Sans CJK KR");
    bf.setPixelSize(24);
    bf.setWeight(63);
    bars.depth->setIcon_1Font(bf);
    bars.depth->setIcon_2Font(bf);
    bars.depth->setIcon_1Visible(true);
    connect(bars.depth, SIGNAL(pressBtn1()), this, SLOT(deleteButtonTouch()));
    connect(bars.depth, SIGNAL(pressBtn2()), this, SLOT(saveButtonTouch()));
    bars.top->setRightButtonImage(boardPath("/usr/img/ktr/resources/icons/top_menus/btn-gnb-home@3x.png"));
}

void UserSearch_userInfo::showEvent(QShowEvent *) {
    Shell *mw = Shell::get();
    mw->GetGuiMenu(menuSnapshot);
    mw->StartMenuTimer();
    bars.top->setTopInfo(menuSnapshot[MENU_TOP_INFO]);
    evtChangeLang();
}

void UserSearch_userInfo::hideEvent(QHideEvent *event) {
    WindowForm::hideEvent(event);
    userIdLabel->clear();
    methodList->setCurrentIndex(0);
    rightList->setCurrentIndex(0);
    faceLabel->clear();
    cardLabel->clear();
}

void UserSearch_userInfo::evtChangeLang() {
    Shell *mw = Shell::get();
    Pm::setText(bars.depth->label, mw->getScript("TopDepthTitle_UserCheck"));
    Pm::setText(bars.depth->ic0_title, mw->getScript("TopMenu_Delete"));
    Pm::setText(bars.depth->ic1_title, mw->getScript("TopMenu_Save"));
    for (int i = 0; i < 5; i++)
        Pm::setText(rows[i]->title, mw->getScript(kRowKeys[i]));
    QFont lf(mw->getScriptFontFamily());
    lf.setPixelSize(22);
    methodList->clear();
    for (const char *k : kMethodKeys)
        methodList->addItem(mw->getScript(k).script);
    rightList->clear();
    for (const char *k : kRightKeys)
        rightList->addItem(mw->getScript(k).script);
    for (ComboBox *c : {methodList, rightList}) {
        c->setFont(lf);
        c->view()->setFont(lf);
    }
    faceLabel->setText(mw->getScript("Registered").script);
    cardLabel->setText(mw->getScript("NoRegistered").script);
}

bool UserSearch_userInfo::eventFilter(QObject *obj, QEvent *event) {
    // Installed on no field: the field hands the keypad over itself.
    if (obj == userIdLabel && event->type() == QEvent::KeyPress)
        Shell::get()->ResetMenuTimer();
    return WindowForm::eventFilter(obj, event);
}

void UserSearch_userInfo::linkTypeToggle1(int index) {
    loadedAuthMethod = userRecord[USER_METHOD];
    userRecord[USER_METHOD] = (uint8_t)index;
}

void UserSearch_userInfo::linkTypeToggle2(int index) { userRecord[USER_INOUT] = (uint8_t)index; }

void UserSearch_userInfo::setRegInfo(bool face, bool card) {
    Shell *mw = Shell::get();
    QString form = "<span style='color : #b4c3d6; font-weight : 500;'>%1</span>";
    faceLabel->setText(form.arg(mw->getScript(face ? "Registered" : "NoRegistered").script));
    cardLabel->setText(form.arg(mw->getScript(card ? "Registered" : "NoRegistered").script));
}

void UserSearch_userInfo::GetUserInfo(unsigned char, unsigned char result, int length, char *record) {
    userIdLabel->setMaxLength(13);
    if (result != 0 || !record)
        return;
    if (length < USER_KNOWN) {
        GUI_LOG("found user of %d bytes is not a user record", length);
        return;
    }
    memset(userRecord, 0, sizeof userRecord);
    copyBounded(userRecord, REC_USER_SIZE, record, length);
    userIdLabel->setText(QString::fromLatin1(fieldBytes(userRecord, USER_UID, 16)));
    uint8_t method = userRecord[USER_METHOD], right = userRecord[USER_INOUT];
    // An unknown value leaves a list without a current option, stored as 255.
    methodList->setCurrentIndex(method < 5 ? method : -1);
    rightList->setCurrentIndex(right < 2 ? right : -1);
    loadedAuthMethod = userRecord[USER_METHOD];
    bool face = method >= 1 && method <= 4, card = method == 0 || method == 2 || method == 3;
    if (method <= 4)
        setRegInfo(face, card);
    if (method == 1 || method == 4)
        userIdLabel->setText(userIdLabel->text().left(11));
    rightList->setEnabled(method == 1 || method == 4);
}

void UserSearch_userInfo::GetUserDelInfo(unsigned char p1, unsigned char result, int length, char *record) {
    if (result == 0) {
        if (!record)
            return;
        memset(userRecord, 0, sizeof userRecord);
        copyBounded(userRecord, REC_USER_SIZE, record, length);
        ShowPopup(119, 3);
    } else if (result == 1) {
        static const int kinds[] = {116, 114, 106, 102, 110};
        if (p1 <= 4)
            ShowPopup(kinds[p1], 3);
    } else if (result == 2) {
        ShowPopup(120, 3);
    }
}

void UserSearch_userInfo::deleteButtonTouch() {
    Shell *mw = Shell::get();
    DialogForm *question = new DialogForm(this, 5000);
    question->setButtonType(DialogForm::ButtonType(DialogForm::ButtonConfirm | DialogForm::ButtonCancel));
    question->setInfoText(mw->getScript("ListItem_DeleteUser").script);
    question->show();
    if (question->exec() != 1)
        return;
    mw->SendCommand(MQ_GUI_USER_DELETE, 0, 0, 16, reinterpret_cast<const char *>(userRecord + USER_UID));
}

void UserSearch_userInfo::ShowDeleteResult(unsigned char result) {
    if (result == 0) {
        ShowPopup(117, 3);
        userIdLabel->clear();
        methodList->setCurrentIndex(0);
        QString no = Shell::get()->getScript("NoRegistered").script;
        faceLabel->setText(no);
        cardLabel->setText(no);
        prevButtonTouch();
    } else if (result == 1 || result == 2) {
        ShowPopup(118, 3);
    }
}

void UserSearch_userInfo::saveButtonTouch() {
    Shell *mw = Shell::get();
    uint8_t method = userRecord[USER_METHOD];
    if (method == loadedAuthMethod) {
        if (method != 1 && method != 4) {
            QThread::msleep(1000);
            ShowPopup(44, 3);
            return;
        }
        // Checked before the stored id is touched: a refused number keeps it.
        QByteArray typed = userIdLabel->text().toLatin1();
        if (typed.size() < 6 || typed.size() > 11) {
            ShowPopup(50, 3);
            return;
        }
        memset(userRecord + USER_UID, 0, 16);
        memcpy(userRecord + USER_UID, typed.constData(), (size_t)typed.size());
        mw->SendCommand(MQ_GUI_USER_CHANGE_SAVE, 0, 0, REC_USER_SIZE, reinterpret_cast<const char *>(userRecord));
        if (pendingSavePopup)
            pendingSavePopup->deleteLater();
        pendingSavePopup = new DialogForm(this, 0);
        pendingSavePopup->setInfoText(mw->getScript("ListItem_SavingConfiguring").script);
        pendingSavePopup->show();
        changeWait.start(changeWaitMs);
        return;
    }
    DialogForm *question = new DialogForm(this, 5000);
    question->setButtonType(DialogForm::ButtonType(DialogForm::ButtonConfirm | DialogForm::ButtonCancel));
    question->setInfoText(mw->getScript("ListItem_InformationWillBePermanentlyDeleted").script);
    question->raise();
    question->activateWindow();
    if (question->exec() != 1)
        return;
    if (readI32(menuSnapshot + 12) == 1 && menuSnapshot[MENU_ADMIN_STATE] != 2) {
        menuSnapshot[MENU_ADMIN_STATE] = 1;
        mw->SetGuiMenu(menuSnapshot);
    }
    mw->SendCommand(MQ_GUI_USER_DELETE, 0, 0, 16, reinterpret_cast<const char *>(userRecord + USER_UID));
    moveEnrollMode(method);
}

void UserSearch_userInfo::ShowUserChangeResult(unsigned char result) {
    changeWait.stop();
    if (pendingSavePopup) {
        pendingSavePopup->reject();
        pendingSavePopup = nullptr;
    }
    ShowPopup(result == 0 ? 44 : 45, 3);
}

// No answer to a saved change: the wait ends as a failed change.
void UserSearch_userInfo::changeWaitTimeout() {
    GUI_LOG("no answer to the saved change");
    ShowUserChangeResult(1);
}

void UserSearch_userInfo::moveEnrollMode(unsigned char method) {
    Shell *mw = Shell::get();
    mw->changeWindow("userEnroll_qualWindow");
    if (method > 4)
        return;
    WindowForm *active = mw->getActivateWindowForm();
    if (auto *q = qobject_cast<UserEnroll_Qualification *>(active))
        q->setEnrollMode(method);
}

void UserSearch_userInfo::ShowPopup(int kind, int) {
    struct Kind {
        int kind;
        const char *key;
        bool error;
    };
    static const Kind kinds[] = {
        {44, "ListItem_SuccessfullyChanged", false}, {45, "ListItem_FailedChange", true},
        {50, "Error_EnterEleven", true},             {51, "ListItem_SavingConfiguring", false},
        {102, "ListItem_UnregisteredID", true},      {106, "ListItem_UnregisteredID", true},
        {110, "ListItem_UnregisteredID", true},      {114, "ListItem_UnregisteredCard", true},
        {116, "ListItem_UnregisteredFace", true},    {117, "ListItem_UserDeleted", false},
        {118, "ListItem_FailedDeleted", true},       {119, "ListItem_DeleteUser", false},
        {120, "Error_InputTimeout", true},
    };
    Shell *mw = Shell::get();
    QString text;
    for (const Kind &k : kinds) {
        if (k.kind != kind)
            continue;
        if (k.error)
            mw->PlaySound(203);
        text = mw->getScript(k.key).script;
    }
    DialogForm *popup = new DialogForm(this, 5000);
    popup->setInfoText(text);
    popup->show();
}

void UserSearch_userInfo::ParsingPhoneNum(const char *src, char *dst, bool mask) {
    if (src[6] == '8' && src[7] == '2') {
        memcpy(dst, src, 6);
        memcpy(dst + 6, src + 8, 5);
        dst[11] = 0;
        if (mask)
            memset(dst + 7, '*', 4);
    } else if (src[6] == '8' && src[7] == '7' && src[12] == '0') {
        memcpy(dst, src, 6);
        memcpy(dst + 6, src + 8, 4);
        dst[10] = 0;
        if (mask)
            memset(dst + 6, '*', 4);
    } else {
        memcpy(dst, src, 13);
        dst[13] = 0;
        if (mask)
            memset(dst + 6, '*', 7);
    }
}

void UserSearch_userInfo::leave(const char *title) {
    Shell *mw = Shell::get();
    mw->SendCommand(MQ_GUI_USER_INFO, 1, 1);
    mw->changeWindow(title);
}

void UserSearch_userInfo::prevButtonTouch() { leave("user_searchWindow"); }
void UserSearch_userInfo::homeButtonTouch() { leave("stayWindow"); }
