#include "info_logsearch.h"

#include <QEvent>

#include "combobox.h"
#include "dialogform.h"
#include "guilog.h"
#include "info_loglist.h"
#include "menubuttondepth3.h"
#include "pmapi.h"
#include "shell.h"
#include "term/codes.h"
#include "textedit.h"
#include "topdepth_3depth.h"
#include "topmenu.h"

using namespace GuiRec;

namespace {
const char *kPeriods[] = {"ListItem_FromBeginning", "ListItem_Today",    "ListItem_YesterDay",
                          "ListItem_Last3Days",     "ListItem_Last1Week", "ListItem_Last1Month"};
const char *kMethods[] = {"ListItem_All", "ListItem_Card", "ListItem_Face"};
const char *kAccessViews[] = {"ListItem_All", "ListItem_InOut", "ListItem_AuthFailed"};
const uint8_t kAccessValues[] = {0, 6, 5};
const char *kCafeViews[] = {"ListItem_All",   "ListItem_Breakfast", "ListItem_Lunch",
                            "ListItem_Dinner", "ListItem_Supper",   "ListItem_AuthFailed"};
const char *kWorkViews[] = {"ListItem_All",     "ListItem_In",     "ListItem_Out",
                            "ListItem_OutDuty", "ListItem_InDuty", "ListItem_AuthFailed"};
constexpr int Q_PERIOD = 17, Q_VIEW = 18, Q_METHOD = 19, Q_ROWS = 20, Q_OFFSET = 24;

ComboBox *listControl() {
    ComboBox *box = new ComboBox;
    box->setFixedSize(212, 56);
    return box;
}

void fill(ComboBox *box, const char *const *keys, int n) {
    Shell *mw = Shell::get();
    box->clear();
    for (int i = 0; i < n; i++)
        box->addItem(mw->getScript(keys[i]).script);
}
} // namespace

Info_LogSearch::Info_LogSearch(QWidget *parent, QString title) : WindowForm(parent, title) {
    setObjectName("Info_LogSearch");
    setGeometry(0, 0, 480, 800);
    ui = Svc::buildMenuFrame(this, true, 0, "body");
    ui.top3->setIcon_2Visible(true);
    Svc::shadowDepthBar(ui);
    period = listControl();
    period->setObjectName("period");
    viewType = listControl();
    viewType->setObjectName("viewType");
    authMethod = listControl();
    authMethod->setObjectName("authMethod");
    customerId = new TextEdit;
    customerId->setObjectName("customerId");
    customerId->setFixedSize(212, 56);
    customerId->setMaxLength(11);
    customerId->installEventFilter(this);
    Svc::addRow(ui.rows, "Button_Period", period);
    Svc::addRow(ui.rows, "Button_SearchViewType", viewType);
    Svc::addRow(ui.rows, "Button_AuthMethod", authMethod);
    Svc::addRow(ui.rows, "Button_CustomerID", customerId);
    connect(period, SIGNAL(currentIndexChanged(int)), this, SLOT(setPeriod(int)));
    connect(viewType, SIGNAL(currentIndexChanged(int)), this, SLOT(setViewType(int)));
    connect(authMethod, SIGNAL(currentIndexChanged(int)), this, SLOT(setAuthMethod(int)));
    connect(ui.top3, SIGNAL(pressBtn2()), this, SLOT(searchButtonTouch()));
    connect(ui.top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
    connect(ui.top, SIGNAL(rightButtonTouch()), this, SLOT(homeButtonTouch()));
}

void Info_LogSearch::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell::get()->GetGuiMenu(menu);
    evtChangeLang();
    customerId->clear();
    userIdFlag = 0;
    searchPending = false;
}

void Info_LogSearch::evtChangeLang() {
    Shell *mw = Shell::get();
    fill(period, kPeriods, 6);
    uint8_t mode = menu[MENU_DEVICE_MODE];
    if (mode == 1)
        fill(viewType, kAccessViews, 3);
    else
        fill(viewType, mode == 2 ? kCafeViews : kWorkViews, 6);
    fill(authMethod, kMethods, 3);
    Pm::setText(ui.top3->label, mw->getScript("TopDepthTitle_IndividualLogInfo"));
    Pm::setText(ui.top3->ic1_title, mw->getScript("TopMenu_Search"));
    for (MenuButtonDepth3 *row : findChildren<MenuButtonDepth3 *>())
        Svc::setRowTitle(row);
}

// -1 comes while a list is emptied; the record keeps its last choice then.
void Info_LogSearch::setPeriod(int index) {
    if (index >= 0)
        query[Q_PERIOD] = (uint8_t)index;
}

void Info_LogSearch::setViewType(int index) {
    if (index < 0)
        return;
    query[Q_VIEW] = menu[MENU_DEVICE_MODE] == 1 && index < 3 ? kAccessValues[index] : (uint8_t)index;
}

void Info_LogSearch::setAuthMethod(int index) {
    if (index >= 0)
        query[Q_METHOD] = (uint8_t)index;
}

void Info_LogSearch::searchButtonTouch() {
    Shell *mw = Shell::get();
    query[Q_ROWS] = 30;
    memset(query + Q_OFFSET, 0, 4);
    mw->GetGuiMenu(menu);
    QByteArray id = customerId->text().toLatin1();
    memset(query + 1, 0, 16);
    if (id.size() >= 6) {
        memcpy(query + 1, id.constData(), (size_t)qMin(id.size(), 16));
        userIdFlag = 1;
    } else if (!id.isEmpty()) {
        ShowPopup(0, 0);
        return;
    } else {
        userIdFlag = 0;
    }
    mw->SendCommand(MQ_GUI_GET_USER_LOG_COUNT, userIdFlag, 0, sizeof query, (const char *)query);
    searchPending = true;
    if (wait)
        wait->close();
    wait = new DialogForm(this, 5000);
    wait->setObjectName("searchWait");
    wait->setButtonType();
    wait->checkWindowChange(true);
    Pm::setText(wait->infoText, mw->getScript("ListItem_WaitASecond"));
    wait->show();
}

// A count is taken only for this screen's own pending search while it is
// shown: a late answer after the idle timer went back to standby would
// otherwise open the list, and the menus behind it, without the password.
void Info_LogSearch::UpdateUserLogCount(int length, char *data) {
    Shell *mw = Shell::get();
    if (!searchPending || mw->getActivateWindowForm() != this) {
        GUI_LOG("event-log count of %d bytes without a pending search dropped", length);
        return;
    }
    searchPending = false;
    if (wait)
        wait->hide();
    uint32_t count = 0;
    if (data && length >= 4)
        count = (uint8_t)data[0] | (uint8_t)data[1] << 8 | (uint8_t)data[2] << 16 | (uint32_t)(uint8_t)data[3] << 24;
    if (count == 0) {
        ShowPopup(20, 0);
        return;
    }
    query[0] = userIdFlag;
    mw->SetUserLog(query);
    mw->changeWindow("info_logListWindow");
    if (auto *list = qobject_cast<Info_logList *>(mw->getWindow("info_logListWindow")))
        list->setTotal(count);
}

void Info_LogSearch::ShowPopup(int code, int) {
    if (code == 0)
        Svc::showError(this, "Error_EnterEleven");
    else if (code == 20)
        Svc::showError(this, "ListItem_NoResultsFound");
}

bool Info_LogSearch::eventFilter(QObject *watched, QEvent *event) {
    if (watched == customerId && event->type() == QEvent::KeyPress)
        Shell::get()->ResetMenuTimer();
    return WindowForm::eventFilter(watched, event);
}

void Info_LogSearch::prevButtonTouch() { Shell::get()->changeWindow("userMenuWindow"); }
void Info_LogSearch::homeButtonTouch() { Shell::get()->changeWindow("stayWindow"); }
