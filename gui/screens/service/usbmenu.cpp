#include "usbmenu.h"

#include <QFont>
#include <QGraphicsDropShadowEffect>
#include <QVBoxLayout>

#include "dialogform.h"
#include "menubuttondepth2.h"
#include "pmapi.h"
#include "scrollmenuform.h"
#include "shell.h"
#include "term/codes.h"
#include "topdepth_2depth.h"
#include "topmenu.h"
#include "usbscreens.h"
#include "usbuploadfileselecter.h"

namespace {

// A wait or progress popup that sees no USB reply for this long gives up.
constexpr int kNoReplyMs = 180000;

struct RowDef {
    const char *key;
    const char *kind;  // caller word; null for the log export and Refresh
    int group;         // 0 selector, 1 export, 2 log export, 3 refresh
};
// In display order; the first two and the card key are never shown.
const RowDef kRows[] = {
    {"Button_ImportBackgroundImage", "stay_upload", 0},
    {"Button_ImportLogoImage", "logo_upload", 0},
    {"Button_ExportLogData", nullptr, 2},
    {"Button_ExportUserData", "userInfo_download", 1},
    {"Button_ExportSettingData", "envi_download", 1},
    {"Button_ExportAllData", "all_download", 1},
    {"Button_ImportLogData", "log_upload", 0},
    {"Button_ImportUserData", "userInfo_upload", 0},
    {"Button_ImportSettingData", "envi_upload", 0},
    {"Button_ImportAllData", "all_upload", 0},
    {"Button_UsbFwUpgrade", "fw_upgrade", 0},
    {"Button_Refresh", nullptr, 3},
    {"Button_ImportCardKey", "key_upload", 0},
};

const char *waitKey(int code) {
    switch (code) {
    case 1: return "ListItem_LogExportedUSB";
    case 2: return "ListItem_LogImportedUSB";
    case 3: return "ListItem_UserDataExportedUSB";
    case 4: return "ListItem_UserDataImportedUSB";
    case 5: return "ListItem_SettingDataExportedUSB";
    case 6: return "ListItem_SettingDataImportedUSB";
    case 7: return "ListItem_AllDataExportedUSB";
    case 8: return "ListItem_AllDataImportedUSB";
    case 9: return "ListItem_ImageExportedUSB";
    case 10: return "ListItem_ImageImportedUSB";
    case 17: return "ListItem_ReadingUSB";
    case 19: return "ListItem_ReadingFile";
    case 21: return "ListItem_Preparing";
    case 22: return "ListItem_Copying";
    case 23: return "ListItem_Completing";
    case 24: return "ListItem_LogoImageImportedUSB";
    default: return nullptr;
    }
}

struct ResultDef {
    int code;
    bool sound;
    const char *key;
};
const ResultDef kResults[] = {
    {1, false, "ListItem_TransmissionComplete"}, {2, false, "ListItem_TransmissionComplete"},
    {3, true, "ListItem_CannotAborTransmission"}, {4, true, "ListItem_InsertUSB"},
    {5, false, "ListItem_FwRestart"},             {6, false, "ListItem_FwUpgradeFailed"},
    {8, true, "ListItem_CannotExportFiles"},      {10, true, "ListItem_ExceededMaximumUsers"},
    {12, true, "ListItem_ExceededMaximumAdmin"},  {16, true, "ListItem_ImportFailInvalidData"},
    {20, false, "ListItem_UsbNotHaveKTR01Folder"}, {22, true, "ListItem_NoValidFileFound"},
};

} // namespace

UsbMenu::UsbMenu(QWidget *parent, QString title) : WindowForm(parent, title) {
    setObjectName("UsbMenu");
    setGeometry(0, 0, 480, 800);
    UsbUi::background(this);
    top = UsbUi::topBar(this);

    topDepth = new TopDepth_2depth(this);
    topDepth->setObjectName("top_depth");
    topDepth->setGeometry(0, 102, 480, 73);
    topDepth->setIcon_1("/usr/img/ktr/resources/icons/top_depth/ic_gnb_usb.png");
    UsbUi::shadow(topDepth);

    list = new ScrollMenuForm(this);
    list->setObjectName("center");
    list->setGeometry(0, 175, 480, 625);
    auto *column = new QVBoxLayout;
    column->setAlignment(Qt::AlignTop);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    for (const RowDef &d : kRows) {
        const bool inList = QString(d.key) != "Button_ImportCardKey";
        MenuButtonDepth2 *row = addRow(d.key, inList);
        if (inList)
            column->addWidget(row);
        switch (d.group) {
        case 0:
            connect(row, &MenuButtonDepth2::selected, this, [this, d] { showFileSelecter(d.kind); });
            break;
        case 1:
            connect(row, &MenuButtonDepth2::selected, this, [this, d] { showDirSelecter(d.kind); });
            break;
        case 2:
            connect(row, SIGNAL(selected()), this, SLOT(outLogData()));
            break;
        default:
            row->setVisibleArrowIcon(false);
            connect(row, SIGNAL(press()), this, SLOT(mount_usb()));
        }
        const QString key = d.key;
        if (key == "Button_ImportBackgroundImage" || key == "Button_ImportLogoImage" ||
            key == "Button_ImportCardKey")
            row->hide();
        else if (key != "Button_Refresh")
            dataRows << row;
    }
    list->setMenuLayout(column);

    for (QTimer *t : {&checkTimer, &pollTimer, &popupTimer, &noReplyTimer})
        t->setSingleShot(true);
    checkTimer.setInterval(5000);
    pollTimer.setInterval(5000);
    noReplyTimer.setInterval(kNoReplyMs);
    noReplyTimer.setObjectName("usbNoReplyTimer");
    noReplyTimer.setParent(this);
    connect(&checkTimer, SIGNAL(timeout()), this, SLOT(UsbCheckTimeout()));
    connect(&pollTimer, SIGNAL(timeout()), this, SLOT(UsbCheckMountTimeout()));
    connect(&popupTimer, SIGNAL(timeout()), this, SLOT(PopupTimeout()));
    connect(&noReplyTimer, SIGNAL(timeout()), this, SLOT(NoReplyTimeout()));
    showUsbMenu(0);
}

MenuButtonDepth2 *UsbMenu::addRow(const char *key, bool inList) {
    auto *row = new MenuButtonDepth2(inList ? nullptr : this);
    row->setObjectName(key);
    row->setHeight(116);
    row->setMinimumHeight(116);
    row->setTitleStyleSheet("color : #ffffff;");
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    row->setVisibleArrowIcon(true);
    rows << row;
    return row;
}

void UsbMenu::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    mw->GetGuiMenu(menu);
    Pm::setText(topDepth->title, mw->getScript("TopDepthTitle_USB"));
    for (int i = 0; i < rows.size(); i++)
        Pm::setText(rows[i]->menuTitle, mw->getScript(kRows[i].key));
}

void UsbMenu::hideEvent(QHideEvent *event) {
    CloseWait();
    pollTimer.stop();
    WindowForm::hideEvent(event);
}

void UsbMenu::prevButtonTouch() {
    showUsbMenu(0);
    Shell::get()->changeWindow("ktrMenuWindow");
}

void UsbMenu::homeButtonTouch() {
    showUsbMenu(0);
    Shell::get()->changeWindow("stayWindow");
}

int UsbMenu::mount_usb() {
    Shell::get()->SendCommand(MQ_GUI_USB_INFO, 0, 0);
    return 0;
}

void UsbMenu::showDirSelecter(QString kind) {
    Shell *mw = Shell::get();
    if (kind == "userInfo_download")
        mw->SendCommand(MQ_GUI_USB_SET_DATA, 2, 0);
    else if (kind == "envi_download")
        mw->SendCommand(MQ_GUI_USB_SET_DATA, 3, 0);
    else if (kind == "all_download")
        mw->SendCommand(MQ_GUI_USB_SET_DATA, 4, 1);
    else
        return;
    if (kind != "envi_download")
        mw->StopMenuTimer();
}

void UsbMenu::showFileSelecter(QString kind) {
    Shell *mw = Shell::get();
    mw->GetGuiMenu(menu);
    if (kind != "log_upload") {
        openSelector(kind);
        return;
    }
    // A log import replaces the terminal's log: ask first. Answered without a
    // nested event loop, so the link keeps being read meanwhile.
    DialogForm *ask = new DialogForm(this, 5000);
    ask->setObjectName("ListItem_RunDeleteOldLogs");
    ask->setButtonType(DialogForm::ButtonType(DialogForm::ButtonConfirm | DialogForm::ButtonCancel));
    ask->setInfoText(UsbUi::text("ListItem_RunDeleteOldLogs"));
    connect(ask, &QDialog::accepted, this, [this, kind] { openSelector(kind); });
    ask->setModal(true);
    ask->show();
}

void UsbMenu::openSelector(const QString &kind) {
    Shell *mw = Shell::get();
    auto *selector = qobject_cast<UsbUploadFileSelecter *>(mw->getWindow("usbUploadFileSelector"));
    if (!selector)
        return;
    selector->setCaller(kind);
    mw->changeWindow("usbUploadFileSelector");
}

void UsbMenu::outLogData() { Shell::get()->changeWindow("UsbOutLogWindow"); }

void UsbMenu::showUsbMenu(int show) {
    for (MenuButtonDepth2 *row : dataRows)
        row->setVisible(show != 0);
    if (show)
        pollTimer.start(5000);
    else
        pollTimer.stop();
}

void UsbMenu::UpdateUsbInfo(unsigned char p1, unsigned char p2) {
    replied();
    if (p1 == 0 && (p2 == 1 || p2 == 2)) {
        CloseWait();
        usbReady = true;
        checkTimer.stop();
        showUsbMenu(1);
    } else if (p1 == 0) {
        ShowPopup(20, 3);
    } else if (p1 == 10) {
        ShowWait(17);
        checkTimer.start(5000);
    } else if (p1 == 2) {
        showUsbMenu(p2);
    } else {
        usbReady = false;
        showUsbMenu(0);
    }
}

void UsbMenu::UsbCheckTimeout() {
    if (usbReady)
        CloseWait();
    else
        ShowPopup(4, 3);
}

void UsbMenu::UsbCheckMountTimeout() {
    Shell::get()->SendCommand(MQ_GUI_USB_INFO, 1, 0);
    pollTimer.start(5000);
}

DialogForm *UsbMenu::keptPopup(QPointer<DialogForm> &slot, const char *name) {
    if (!slot) {
        slot = new DialogForm(this, 0);
        slot->setObjectName(name);
        slot->setHideOnly(true);
    }
    return slot;
}

void UsbMenu::ShowWait(int code) {
    waitShown = true;
    DialogForm *w = keptPopup(waitPopup, "usbWaitPopup");
    QString text;
    if (code == 22) {
        copyPercent = qMin(copyPercent, 100);
        text = UsbUi::textWithNumber("ListItem_Copying", copyPercent);
    } else if (const char *key = waitKey(code)) {
        text = UsbUi::text(key);
    }
    w->setInfoText(text);
    w->show();
    noReplyTimer.start();
}

void UsbMenu::showProgress(const QString &text) {
    waitShown = true;
    DialogForm *p = keptPopup(progressPopup, "usbProgressPopup");
    p->setInfoText(text);
    p->show();
    noReplyTimer.start();
}

void UsbMenu::CloseWait() {
    waitShown = false;
    noReplyTimer.stop();
    if (progressPopup)
        progressPopup->hide();
    if (waitPopup)
        waitPopup->hide();
}

void UsbMenu::replied() {
    if (noReplyTimer.isActive())
        noReplyTimer.start();
}

// term_main went silent during a transfer: the wait must not stay forever.
void UsbMenu::NoReplyTimeout() {
    CloseWait();
    UsbUi::message(this, "Error_NoResponse", true);
}

void UsbMenu::ShowPopup(int code, int seconds) {
    if (seconds > 0)
        popupTimer.start(seconds * 1000);
    else
        popupTimer.stop();
    if (waitShown)
        CloseWait();
    const char *key = nullptr;
    bool sound = false;
    for (const ResultDef &r : kResults)
        if (r.code == code) {
            key = r.key;
            sound = r.sound;
        }
    popupCode = code;
    popupSeconds = seconds;
    DialogForm *popup = UsbUi::message(this, key ? key : "", sound);
    if (!key)
        popup->setInfoText(QString());
    popupOpen = true;
    Shell::get()->StartMenuTimer();
}

void UsbMenu::PopupTimeout() {
    if (popupCode == 1 && menu[2] == 1)
        return;
    ClosePopup();
}

void UsbMenu::ClosePopup() {
    if (!popupOpen)
        return;
    popupTimer.stop();
    popupCode = popupSeconds = 0;
    popupOpen = false;
}

void UsbMenu::ShowUsbGetResult(unsigned char kind, unsigned char state) {
    replied();
    switch (state) {
    case 10: {
        static const int codes[] = {0, 2, 4, 6, 8, 10, 0, 0, 24};
        if (kind < 9 && codes[kind])
            ShowWait(codes[kind]);
        break;
    }
    case 0: ShowPopup(1, 3); break;
    case 2: ShowPopup(10, 3); break;
    case 4: ShowPopup(12, 3); break;
    case 5: ShowPopup(16, 3); break;
    case 6: ShowPopup(22, 3); break;
    default: ShowPopup(4, 3);
    }
}

void UsbMenu::ShowUsbSetResult(unsigned char kind, unsigned char state) {
    replied();
    switch (state) {
    case 10: {
        static const int codes[] = {0, 1, 3, 5, 7};
        if (kind < 5 && codes[kind])
            ShowWait(codes[kind]);
        break;
    }
    case 0: ShowPopup(2, 3); break;
    case 2: ShowPopup(8, 3); break;
    default: ShowPopup(4, 3);
    }
}

void UsbMenu::ShowFwUpgrade(unsigned char state, unsigned char percent) {
    replied();
    if (state == 10)
        showProgress(UsbUi::textWithNumber("ListItem_upgradingUSB", percent));
    else if (state == 0)
        ShowPopup(5, 0);
    else
        ShowPopup(6, 3);
}

void UsbMenu::ShowUsbProgress(unsigned char stage, unsigned char percent) {
    replied();
    if (stage == 0) {
        ShowWait(21);
    } else if (stage == 1) {
        copyPercent = percent;
        ShowWait(22);
    } else if (stage == 2) {
        ShowWait(23);
    }
}

void UsbMenu::showPercent(unsigned char stage, unsigned char percent) {
    replied();
    if (stage == 1)
        showProgress(UsbUi::textWithNumber("ListItem_Sending", percent));
    else if (stage == 2)
        showProgress(UsbUi::text("ListItem_Preparing"));
}
