#include "bootingform.h"

#include <QFile>
#include <QPointer>
#include <QTimer>

#include "boardpath.h"
#include "term/codes.h"
#include "dialogform.h"
#include "guilog.h"
#include "guirecords.h"
#include "shell.h"
#include "pmapi.h"

static const int kBootMs = 5000;

BootingForm::BootingForm(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    setWindowTitle("Form");
    horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    label = new QLabel(this);
    label->setObjectName("label");
    horizontalLayout->addWidget(label);
    // The screen's own timer: a boot screen left before its end switches nothing.
    bootTimer = new QTimer(this);
    bootTimer->setSingleShot(true);
    connect(bootTimer, SIGNAL(timeout()), this, SLOT(bootEnd()));
}

void BootingForm::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    bootTimer->start(kBootMs);
}

void BootingForm::hideEvent(QHideEvent *event) {
    bootTimer->stop();
    WindowForm::hideEvent(event);
}

void BootingForm::bootEnd() {
    Shell *mw = Shell::get();
    if (!mw)
        return;
    uint8_t menu[GuiRec::REC_MENU_SIZE];
    mw->GetGuiMenu(menu);
    uint8_t admins = menu[GuiRec::MENU_ADMIN_STATE];
    if (admins == 1 || admins == 2) {
        mw->changeWindow("stayWindow");
    } else {
        mw->setMenuSelect(0);
        mw->changeWindow("setupMenuWindow");
        mw->StopMenuTimer();
        mw->SendCommand(MQ_GUI_LED_ONOFF, 0, 0);
        mw->SendCommand(MQ_GUI_MENU_STATE, 1, 0);
        mw->SendCommand(MQ_GUI_CAMERA_ONOFF, 0, 0);
    }
    mw->enrollFromLive = false;
    updateCompleteChecker();
}

// Each marker is consumed by the first boot that sees it, so a result is
// reported once; a failure wins over a success.
void BootingForm::updateCompleteChecker() {
    Shell *mw = Shell::get();
    uint8_t menu[GuiRec::REC_MENU_SIZE];
    mw->GetGuiMenu(menu);
    QString version = QString::fromLatin1(GuiRec::fieldBytes(menu, GuiRec::MENU_SW_VERSION, 30));
    QString message;
    bool report = false;
    if (QFile::exists(boardPath(upgradeOkMarker))) {
        ScriptHandler::Script s = mw->getScript("ListItem_UpgradeComplete");
        message = s.script.arg(version);
        report = true;
        if (!QFile::remove(boardPath(upgradeOkMarker)))
            GUI_LOG("cannot remove %s", qPrintable(upgradeOkMarker));
    }
    if (QFile::exists(boardPath(upgradeFailMarker))) {
        message = mw->getScript("ListItem_FwUpgradeFailed").script;
        report = true;
        if (!QFile::remove(boardPath(upgradeFailMarker)))
            GUI_LOG("cannot remove %s", qPrintable(upgradeFailMarker));
    }
    if (!report)
        return;
    reportPopup = new DialogForm(this, 5000);
    reportPopup->setInfoText(message);
    reportPopup->setDisableBackground(true);
    reportPopup->show();
}
