#include "info_loglist.h"

#include <QPixmap>
#include <QScrollBar>

#include "boardpath.h"
#include "dialogform.h"
#include "guilog.h"
#include "infologitem.h"
#include "labelbutton.h"
#include "pmapi.h"
#include "scrollmenuform.h"
#include "shell.h"
#include "term/codes.h"
#include "textargs.h"
#include "topdepth_3depth.h"
#include "topmenu.h"
#include "widgetbutton.h"

using namespace GuiRec;

bool Info_logList::m_flag = false;

namespace {
const char *kWorkState[] = {"ListItem_InOut", "ListItem_In", "ListItem_Out", "ListItem_OutDuty", "ListItem_InDuty"};
const char *kMealMode[] = {"ListItem_InOut", "ListItem_Breakfast", "ListItem_Lunch", "ListItem_Dinner",
                           "ListItem_Supper"};
const char *kAuth[] = {"ListItem_Card", "ListItem_Face", "ListItem_AuthFaceOrCard", "ListItem_AuthFaceAndCard",
                       "ListItem_AuthFaceAndID"};
constexpr int Q_ROWS = 20, Q_OFFSET = 24;
// GUI_LOGDATA
constexpr int L_AUTH = 4, L_MATCH = 5, L_TIME = 6, L_MODE = 16, L_PHOTO = 17, L_UID = 18, L_ATT = 34, L_THUMB = 35;

QString script(const char *key) { return Shell::get()->getScript(key).script; }

void fillLabel(QLabel *label, const char *key, const QString &value) {
    Pm::setText(label, Shell::get()->getScript(key));
    label->setText(fillArgs(label->text(), {value}));
}

LabelButton *jumpButton(QWidget *parent, const char *name, int y, const char *image) {
    LabelButton *b = new LabelButton(parent);
    b->setObjectName(name);
    b->setGeometry(376, y, 74, 80);
    b->setScaledContents(true);
    b->setPixmap(QPixmap(boardPath(image)));
    return b;
}
} // namespace

Info_logList::Info_logList(QWidget *parent, QString title) : WindowForm(parent, title) {
    setObjectName("Info_logList");
    setGeometry(0, 0, 480, 800);
    ui = Svc::buildMenuFrame(this, true, 2, "body");
    ui.top3->raise();
    ui.top->raise();
    ui.center->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    jumpTop = jumpButton(ui.center, "jump_top", 428, "/ktr1/image/up_icon.png");
    jumpBottom = jumpButton(ui.center, "jump_bottom", 522, "/ktr1/image/down_icon.png");
    showThumbLayer = new WidgetButton(this);
    showThumbLayer->setObjectName("showThumbLayer");
    showThumbLayer->setGeometry(0, 0, 480, 800);
    showThumbLayer->setAttribute(Qt::WA_StyledBackground, true);
    showThumbLayer->setStyleSheet("#showThumbLayer{background:lightgray;}");
    pictureFrame = new QWidget(showThumbLayer);
    pictureFrame->setObjectName("pictureFrame");
    pictureFrame->setGeometry(110, 220, 270, 330);
    pictureFrame->setAttribute(Qt::WA_StyledBackground, true);
    pictureFrame->setStyleSheet("#pictureFrame{border : 3px solid #ffffff; border-radius: 15px; background:black;}");
    pictureView = new QLabel(pictureFrame);
    pictureView->setObjectName("pictureView");
    pictureView->setGeometry(35, 35, 200, 260);
    pictureView->setScaledContents(true);
    showThumbLayer->hide();
    waitLimit = new QTimer(this);
    waitLimit->setObjectName("waitLimit");
    waitLimit->setSingleShot(true);
    waitLimit->setInterval(kWaitLimitMs);
    waitClose = new QTimer(this);
    waitClose->setObjectName("waitClose");
    waitClose->setSingleShot(true);
    waitClose->setInterval(1000);
    connect(waitLimit, SIGNAL(timeout()), this, SLOT(waitExpired()));
    connect(waitClose, SIGNAL(timeout()), this, SLOT(closeWait()));
    connect(jumpTop, SIGNAL(selected()), this, SLOT(jumpFirst()));
    connect(jumpBottom, SIGNAL(selected()), this, SLOT(jumpLast()));
    connect(showThumbLayer, SIGNAL(selected()), this, SLOT(hideThumbNail()));
    connect(ui.center, SIGNAL(callNextPage()), this, SLOT(nextPage()));
    connect(ui.top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
    connect(ui.top, SIGNAL(rightButtonTouch()), this, SLOT(homeButtonTouch()));
    connect(ui.top3, SIGNAL(pressBtn2()), this, SLOT(saveButtonTouch()));
}

void Info_logList::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    hideThumbNail();
    showWait();
    mw->GetUserLog(query);
    Pm::setText(ui.top3->label, mw->getScript("TopDepthTitle_logInfo"));
    jumpTop->raise();
    jumpBottom->raise();
    page = lastPage = lastRows = total = 0;
    request(0, kPageRows);
}

void Info_logList::hideEvent(QHideEvent *event) {
    clearScreenItems();
    closeWait();
    WindowForm::hideEvent(event);
}

void Info_logList::setTotal(unsigned int t) {
    total = t;
    page = 0;
    lastPage = t ? (t - 1) / kPageRows : 0;
    lastRows = t - kPageRows * lastPage;
}

void Info_logList::request(uint32_t offset, uint8_t rows) {
    query[Q_ROWS] = rows;
    for (int i = 0; i < 4; i++)
        query[Q_OFFSET + i] = (uint8_t)(offset >> (8 * i));
    Shell::get()->SendCommand(MQ_GUI_GET_USER_LOG, query[0], 0, sizeof query, (const char *)query);
}

Info_logList::LogItem Info_logList::decode(const uint8_t *r) {
    LogItem item;
    item.date = QString::asprintf("%04d.%02d.%02d<br>%02d:%02d:%02d ", r[L_TIME] + 2000, r[L_TIME + 1],
                                  r[L_TIME + 2], r[L_TIME + 3], r[L_TIME + 4], r[L_TIME + 5]);
    item.uid = QString("%1").arg(Svc::fixedText(r + L_UID, 16).left(13), 13).toHtmlEscaped();
    uint8_t mode = r[L_MODE], match = r[L_MATCH], att = r[L_ATT];
    // Values term_main never writes give an empty text rather than a guess.
    const char *first = nullptr;
    if (r[L_AUTH] == 0)
        first = "ListItem_AuthFailed";
    else if (mode <= 4 && att <= 1)
        first = kWorkState[mode];
    else if (mode <= 4 && att == 2)
        first = kMealMode[mode];
    if (first && match <= 5)
        item.result = fillArgs(script("ListItem_InOutLOgCaseOne"), {script(first), script(kAuth[match ? match - 1 : 0])});
    if (r[L_PHOTO] == 1) {
        QString path = Svc::fixedText(r + L_THUMB, 32);
        // The path names a file below the thumbnail folder, nothing else.
        if (!path.isEmpty() && !path.startsWith('/') && !path.contains(".."))
            item.photo = true, item.path = path;
    }
    return item;
}

void Info_logList::ShowUserLogList(unsigned char p1, unsigned char p2, int length, char *data) {
    if (m_flag)
        return;
    m_flag = true;
    if (p2 == 0) {
        ShowPopup(p1 == 0 ? 20 : 22, 0);
        closeWait();
        m_flag = false;
        return;
    }
    int rows = qMin<int>(qMin<int>(p2, length >= 4 ? (length - 4) / REC_LOGDATA_SIZE : 0), kPageRows);
    if (rows < p2)
        GUI_LOG("event-log page of %d rows in %d bytes: %d decoded", p2, length, rows);
    QList<LogItem> items;
    for (int i = 0; i < rows; i++)
        items << decode((const uint8_t *)data + 4 + REC_LOGDATA_SIZE * i);
    setItemList(items);
    // The popup stays a second so the new rows are not hidden at once; a
    // timer, the GUI thread keeps running.
    if (waiting)
        waitClose->start();
    m_flag = false;
}

void Info_logList::setItemList(const QList<LogItem> &items) {
    for (const LogItem &item : items) {
        InfoLogItem *row = new InfoLogItem(this);
        row->hide();
        fillLabel(row->date, "Arg_logListInfoDate", item.date);
        fillLabel(row->id, "Arg_logListInfoUID", item.uid);
        fillLabel(row->key, "Arg_logListInfoKey", item.result);
        Pm::setText(row->thumbnail, Shell::get()->getScript(item.photo ? "Info_withPhoto" : "Info_noPhoto"));
        if (item.photo) {
            row->setThumbPath(item.path);
            connect(row, SIGNAL(touch(QString)), this, SLOT(showThumbNail(QString)));
        }
        ui.rows->addWidget(row);
        row->show();
    }
    ui.center->setUpdateNextPage();
}

void Info_logList::clearScreenItems() {
    for (InfoLogItem *row : findChildren<InfoLogItem *>("InfoLogItem"))
        delete row;
}

void Info_logList::nextPage() {
    if (page >= lastPage || m_flag || waiting)
        return;
    showWait();
    page++;
    if (page == lastPage)
        request(kPageRows * lastPage, (uint8_t)lastRows);
    else
        request(kPageRows * page, kPageRows);
}

void Info_logList::jumpFirst() {
    if (m_flag || waiting)
        return;
    ui.center->setVerticalPos(0);
}

void Info_logList::jumpLast() {
    if (m_flag || waiting)
        return;
    nextPage();
    ui.center->setVerticalPos(ui.center->verticalScrollBar()->maximum());
}

void Info_logList::prevButtonTouch() { saveButtonTouch(); }
void Info_logList::saveButtonTouch() { Shell::get()->changeWindow("info_logSearchWindow"); }
void Info_logList::homeButtonTouch() { Shell::get()->changeWindow("stayWindow"); }

void Info_logList::showThumbNail(QString path) {
    pictureView->setPixmap(QPixmap(boardPath("/mnt/data/thumb/" + path)));
    showThumbLayer->raise();
    showThumbLayer->show();
}

void Info_logList::hideThumbNail() { showThumbLayer->hide(); }

void Info_logList::showWait() {
    waiting = true;
    if (!waitPopup) {
        waitPopup = new DialogForm(this, 0);
        waitPopup->setObjectName("listWait");
        waitPopup->setHideOnly(true);
        waitPopup->setButtonType();
    }
    Pm::setText(waitPopup->infoText, Shell::get()->getScript("ListItem_WaitASecond"));
    waitPopup->show();
    waitClose->stop();
    waitLimit->start();
}

void Info_logList::closeWait() {
    waiting = false;
    waitLimit->stop();
    waitClose->stop();
    if (waitPopup)
        waitPopup->hide();
}

// term_main did not answer: the list must not stay locked behind the popup.
void Info_logList::waitExpired() {
    GUI_LOG("event-log page not answered in %d ms", kWaitLimitMs);
    closeWait();
    m_flag = false;
    Svc::showError(this, "Error_NoResponse");
}

void Info_logList::ShowPopup(int code, int) {
    if (code == 20)
        Svc::showError(this, "ListItem_NoResultsFound");
    else if (code == 22)
        Svc::showError(this, "ListItem_LastResultFound");
}
