// Menu idle timer, popups of term_main's notices, self-check, work state and
// the UI-text lookups.
#include <functional>

#include <QTimer>

#include "dialogform.h"
#include "guilog.h"
#include "mainwindow.h"
#include "term/codes.h"
#include "pmapi.h"
#include "recognizewindow.h"
#include "liveview.h"
#include "restclass.h"

using namespace GuiRec;

// Idle seconds by the menu time-out setting; 0 runs no timer. Values past the
// table run no timer either.
static const int timeout_table[4] = {10, 20, 30, 0};

static int idleSeconds(uint8_t index) { return index < 4 ? timeout_table[index] : 0; }

void MainWindow::StartMenuTimer() {
    menuTimeout = idleSeconds(guiMenu[MENU_TIMEOUT]);
    menuTargetWindow = "stayWindow";
    StartMenuTimer(menuTimeout, menuTargetWindow);
}

void MainWindow::StartMenuTimer(int seconds, QString title) {
    menuTimeout = seconds;
    menuTargetWindow = title;
    if (guiMenu[MENU_CONFIGURED] == 0) {
        menuTimer->stop();
        return;
    }
    if (menuTimeout != 0) {
        menuTimer->start(menuTimeout * 1000);
        menuTimerActive = true;
    } else {
        menuTimer->stop();
        menuTimerActive = false;
    }
}

void MainWindow::ResetMenuTimer() {
    if (!menuTimer)
        return;
    menuTimer->stop();
    if (menuTimerActive && menuTimeout != 0)
        StartMenuTimer(menuTimeout, menuTargetWindow);
}

void MainWindow::ResetMenuTimer(int seconds) {
    menuTimer->stop();
    if (seconds > 0)
        StartMenuTimer(seconds, menuTargetWindow);
}

void MainWindow::UpdateResetTimer(int index) { ResetMenuTimer(idleSeconds((uint8_t)qBound(0, index, 255))); }

void MainWindow::StopMenuTimer() {
    menuTimer->stop();
    menuTimerActive = false;
}

void MainWindow::MenuTimeout() {
    menuTimer->stop();
    if (!menuTimerActive)
        return;
    SendCloseMessage(1);
    changeWindow(menuTargetWindow);
}

void MainWindow::ShowPopup(int kind, int seconds) {
    if (seconds != 0)
        popupTimer->start(seconds * 1000);
    else
        popupTimer->stop();
    const char *key = kind == 1 ? "Info_DownloadingSettingsManager"
                      : kind == 2 ? "ListItem_NetworkConfigurationFailed"
                                  : nullptr;
    popupKind = kind;
    popupTime = seconds;
    DialogForm *popup = new DialogForm(this, 5000);
    if (key)
        Pm::setText(popup->infoText, getScript(key));
    else
        popup->setInfoText("");
    popup->show();
    popupVisible = true;
}

// A popup with two buttons that acts on confirm; modal without a nested loop.
static DialogForm *askPopup(MainWindow *mw, int autoCloseMs, const char *key) {
    DialogForm *popup = new DialogForm(mw, autoCloseMs);
    Pm::setText(popup->infoText, mw->getScript(key));
    Pm::setText(popup->confirmButton, mw->getScript("Dialog_ButtonConfirm"));
    Pm::setText(popup->cancelButton, mw->getScript("Dialog_ButtonCancel"));
    popup->setButtonType(DialogForm::ButtonConfirm | DialogForm::ButtonCancel);
    popup->setModal(true);
    return popup;
}

// A popup that waits for term_main without closing by itself (deleting logs,
// synchronising) ends after this long with the no-response message.
static const int kOpenWaitMs = 180000;

static QTimer *openWait(MainWindow *mw, const char *name, const std::function<void()> &onEnd) {
    QTimer *t = mw->findChild<QTimer *>(name, Qt::FindDirectChildrenOnly);
    if (!t) {
        t = new QTimer(mw);
        t->setObjectName(name);
        t->setSingleShot(true);
        t->setInterval(kOpenWaitMs);
        QObject::connect(t, &QTimer::timeout, mw, onEnd);
    }
    return t;
}

static void showNoResponse(MainWindow *mw) {
    DialogForm *popup = new DialogForm(mw, 0);
    Pm::setText(popup->infoText, mw->getScript("Error_NoResponse"));
    popup->setButtonType(DialogForm::ButtonType(DialogForm::ButtonConfirm));
    Pm::setText(popup->confirmButton, mw->getScript("TopMenu_OK"));
    popup->setDisableBackground(true);
    popup->checkWindowChange(true);
    popup->show();
    popup->raise();
}

void MainWindow::ShowCommandPopup(int kind, int time, int length, char *data) {
    QTimer *deleteWait = openWait(this, "deleteLogsWait", [this] {
        GUI_LOG("no end of the log deletion after %d s", kOpenWaitMs / 1000);
        if (deleteLogsPopup)
            deleteLogsPopup->hide();
        showNoResponse(this);
    });
    QTimer *syncWait = openWait(this, "synchronisingWait", [this] {
        GUI_LOG("no end of the synchronisation after %d s", kOpenWaitMs / 1000);
        popupForm->hide();
        showNoResponse(this);
    });
    if (time != 0)
        popupTimer->start(time * 500);
    else
        popupTimer->stop();
    popupKind = kind;
    popupTime = time;
    switch (kind) {
    case 16: {
        // The payload holds the rows that can still be stored.
        int32_t left = 0;
        if (data && length >= 4)
            left = readI32(reinterpret_cast<const uint8_t *>(data));
        left = qMax(0, left);
        int32_t authKind = readI32(lastAuth);
        RecognizeWindow *r = qobject_cast<RecognizeWindow *>(getWindow("recognizeWindow"));
        if ((authKind == 2 || authKind == 3) && r) {
            if (activeIs("recognizeWindow"))
                r->timerReset(5);
            Pm::setText(logFullPopup->infoText, getScript("ListItem_LogStorageCanSave"));
            Pm::setText(logFullPopup->confirmButton, getScript("Dialog_ButtonConfirm"));
            Pm::setText(logFullPopup->cancelButton, getScript("Dialog_ButtonCancel"));
            if (logFullPopup->infoText->text().contains("%1"))
                logFullPopup->setInfoText(logFullPopup->infoText->text().arg(left));
            logFullPopup->show();
        } else if (!popupVisible) {
            DialogForm *popup = new DialogForm(this, 10000);
            popup->setDisableBackground(true);
            popup->setButtonType(DialogForm::ButtonType(DialogForm::ButtonConfirm));
            Pm::setText(popup->infoText, getScript("ListItem_LogStorageCanSaveAdmin"));
            Pm::setText(popup->confirmButton, getScript("Dialog_ButtonConfirm"));
            if (popup->infoText->text().contains("%1"))
                popup->setInfoText(popup->infoText->text().arg(left));
            popup->show();
        }
        break;
    }
    case 22: {
        DialogForm *popup = new DialogForm(this, 5000);
        Pm::setText(popup->infoText, getScript("ListItem_AlreadyPaid"));
        popup->setDisableBackground(true);
        popup->show();
        popup->raise();
        popup->activateWindow();
        break;
    }
    case 36:
        if (!activeIs("stayWindow"))
            changeWindow("stayWindow");
        if (time == 1) {
            if (!deleteLogsPopup)
                deleteLogsPopup = new DialogForm(this, 0);
            deleteLogsPopup->setHideOnly(true);
            Pm::setText(deleteLogsPopup->infoText, getScript("ListItem_DeletingOldLogs"));
            deleteLogsPopup->setDisableBackground(true);
            deleteLogsPopup->show();
            deleteLogsPopup->raise();
            deleteLogsPopup->activateWindow();
            deleteWait->start();
        } else {
            deleteWait->stop();
            if (deleteLogsPopup)
                deleteLogsPopup->hide();
        }
        break;
    case 37: {
        DialogForm *popup = askPopup(this, 5000, "ListItem_DeleteUnsentLogs");
        connect(popup, &QDialog::accepted, this, [this] { SendCommand(MQ_GUI_DELETE_OLD_LOG, 0, 0, 0, nullptr); });
        popup->show();
        break;
    }
    case 38: {
        DialogForm *popup = askPopup(this, 0, "Button_FaceDbInitError");
        connect(popup, &QDialog::accepted, this, [this] { SendCommand(MQ_GUI_SET_RESET, 0, 0, 0, nullptr); });
        popup->show();
        break;
    }
    case 39:
        Pm::setText(popupForm->infoText, getScript("ListItem_Synchronizing"));
        popupForm->setTimer(time == 1 ? 3 : 0);
        popupForm->show();
        popupForm->raise();
        if (time == 1)
            syncWait->stop();
        else
            syncWait->start();
        break;
    case 40:
        Pm::setText(popupForm->infoText, getScript("Dialog_Saving"));
        Pm::setText(popupForm->infoText, getScript("Dialog_ProcessingUserRegistration"));
        popupForm->setTimer(3);
        popupForm->show();
        popupForm->raise();
        syncWait->stop();
        break;
    default:
        if (kind < 16 || kind > 40)
            GUI_LOG("notice %d has no popup", kind);
        break;
    }
    popupKind = kind;
    popupTime = time;
    popupVisible = true;
}

void MainWindow::PopupTimeout() {
    popupTimer->stop();
    popupKind = 0;
    popupTime = 0;
    popupVisible = false;
}

void MainWindow::ClosePopup() {
    if (popupVisible)
        PopupTimeout();
}

DialogForm *MainWindow::getPopupForm() { return popupForm; }

void MainWindow::deleteWarnMaxLog() { SendCommand(MQ_GUI_DELETE_OLD_LOG, 0, 0, 0, nullptr); }

void MainWindow::cancelWarnMaxLog() {
    RecognizeWindow *r = qobject_cast<RecognizeWindow *>(getWindow("recognizeWindow"));
    if (r && activeIs("recognizeWindow"))
        r->timerReset(3);
}

void MainWindow::dev_selfChkrResult() {
    static const struct {
        uint32_t bit;
        const char *key;
    } errors[] = {{0x04, "Popup_ErrCtouch"}, {0x10, "Popup_ErrNetwork"}, {0x40, "Popup_ErrTamper"}};
    QString message;
    for (const auto &e : errors) {
        if (systemErrorBits & e.bit)
            message += getScript(e.key).script + "\n";
    }
    errorPopup->hide();
    if (systemErrorBits != 0) {
        errorPopup->setInfoText(message);
        errorPopup->setButtonType(DialogForm::ButtonType(DialogForm::ButtonConfirm));
        Pm::setText(errorPopup->confirmButton, getScript("TopMenu_OK"));
        errorPopup->show();
        errorPopup->raise();
    }
    if (guiMenu[MENU_REST] != 1)
        return;
    selfCheckTimer->stop();
    if (restConnected) {
        RestClass::SendCommand(1, QVariant(0));
        checkingForUnsentData();
        RestClass::flushQueued();
    } else {
        RestClass::SendCommand(0, QVariant(0));
    }
    selfCheckTimer->start(selfCheckInterval);
}

void MainWindow::setSystemStatus(int state, int, int) {
    if (state >= 1 && state <= 4)
        workMode = (WorkMode)(guiMenu[MENU_DEVICE_MODE] == 2 ? state + 5 : state);
    else
        workMode = WORK_NONE;
    if (LiveView *live = qobject_cast<LiveView *>(activeWindow); live && activeIs("liveWindow"))
        live->updateWorkState(workMode);
}

ScriptHandler::Script MainWindow::getScript(QString key) { return scriptHandler->getScript(key); }
QString MainWindow::getScriptFontFamily() { return scriptHandler->getFontFamily(); }
QStringList MainWindow::getLanguageList() { return scriptHandler->getLanguageList(); }
