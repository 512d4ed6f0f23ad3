#include "usbuploadfileselecter.h"

#include <QDir>
#include <QFont>
#include <QGraphicsDropShadowEffect>
#include <QLayoutItem>
#include <QVBoxLayout>

#include "boardpath.h"
#include "menubuttondepth3.h"
#include "pmapi.h"
#include "scrollmenuform.h"
#include "shell.h"
#include "term/codes.h"
#include "topdepth_3depth.h"
#include "topmenu.h"
#include "usbscreens.h"

namespace {

struct CallerCommand {
    const char *word;
    uint16_t cmd;
    uint8_t p1;
};
const CallerCommand kCommands[] = {
    {"log_upload", MQ_GUI_USB_GET_DATA, 1},  {"userInfo_upload", MQ_GUI_USB_GET_DATA, 2},
    {"envi_upload", MQ_GUI_USB_GET_DATA, 3}, {"all_upload", MQ_GUI_USB_GET_DATA, 4},
    {"stay_upload", MQ_GUI_USB_GET_DATA, 5}, {"logo_upload", MQ_GUI_USB_GET_DATA, 8},
    {"fw_upgrade", MQ_GUI_USB_FWUPGRADE, 0},
};

// Callers whose import leaves the menu idle timer running.
bool keepsIdleTimer(const QString &c) { return c == "logo_upload" || c == "stay_upload" || c == "key_upload"; }

QFont rowFont(int px, double spacing) {
    QFont f("Noto Sans CJK KR");
    f.setPixelSize(px);
    f.setWeight(63);
    f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return f;
}

// The host folder of a board path below the stick. The stick's file system
// ignores case (term_main takes "/mnt/usb/KTR01" for its "ktr01" too); the
// host's does not, so the export folder is looked up by name here.
QString hostFolder(const QString &path) {
    if (path != UsbUi::KTR01 && !path.startsWith(UsbUi::KTR01 + "/"))
        return boardPath(path);
    const QString mnt = boardPath("/mnt/usb");
    QString top = "KTR01";
    if (!QFileInfo(mnt + "/" + top).isDir())
        for (const QString &name : QDir(mnt).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (name.compare(top, Qt::CaseInsensitive) == 0) {
                top = name;
                break;
            }
    return mnt + "/" + top + path.mid(UsbUi::KTR01.size());
}

} // namespace

UsbUploadFileSelecter::UsbUploadFileSelecter(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    UsbUi::background(this);
    top = UsbUi::topBar(this);

    topDepth = new TopDepth_3depth(this);
    topDepth->setObjectName("top_depth");
    topDepth->setGeometry(0, 102, 480, 73);
    topDepth->setTitleFont(rowFont(25, -1.3));
    // The caller word becomes the title; none yet, no bar's sample text.
    topDepth->setTitle("");
    UsbUi::shadow(topDepth);
    topDepth->setIcon_1Visible(false);
    topDepth->setIcon_2Visible(false);
    connect(topDepth, SIGNAL(pressBtn1()), this, SLOT(selectedRemove()));
    connect(topDepth, SIGNAL(pressBtn2()), this, SLOT(selectedOK()));

    list = new ScrollMenuForm(this);
    list->setObjectName("center");
    list->setGeometry(0, 175, 480, 625);
    rows = new QVBoxLayout;
    rows->setAlignment(Qt::AlignTop);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    list->setMenuLayout(rows);
}

void UsbUploadFileSelecter::setCaller(QString c) {
    topDepth->setTitle(c);
    caller = c;
    updateFileList(UsbUi::KTR01);
}

void UsbUploadFileSelecter::clearFileList() {
    list->hide();
    while (QLayoutItem *item = rows->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();  // a row may be the sender of the running slot
        }
        delete item;
    }
}

void UsbUploadFileSelecter::updateFileList(QString path) {
    shownPath = path;
    clearFileList();
    entries.clear();
    // Hidden entries stay out; "." and ".." come with the listing.
    QDir dir(hostFolder(path));
    const QFileInfoList all =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &fi : all) {
        if (fi.fileName() == ".." && path == UsbUi::KTR01)
            continue;
        entries << fi;
        auto *row = new MenuButtonDepth3;
        row->setObjectName(fi.fileName());
        row->setTitle(fi.fileName());
        row->setTitleFont(rowFont(28, -1.4));
        row->setTitleStyleSheet(fi.isDir() ? "color : red;" : "color : #b4c3d6;");
        row->setMinimumHeight(108);
        row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        connect(row, SIGNAL(selected()), this, SLOT(updatePath()));
        rows->addWidget(row);
    }
    list->show();
}

void UsbUploadFileSelecter::updatePath() {
    auto *row = qobject_cast<MenuButtonDepth3 *>(sender());
    if (!row)
        return;
    const QString name = row->text();
    for (const QFileInfo &fi : entries) {
        if (fi.fileName() != name)
            continue;
        const QString target = QDir::cleanPath(shownPath + "/" + name);
        if (fi.isDir()) {
            // ".." never climbs above the export folder.
            updateFileList(target.startsWith(UsbUi::KTR01 + "/") ? target : UsbUi::KTR01);
        } else if (caller == "key_upload") {
            sendPath(MQ_GUI_USB_GET_DATA, 7, target);
        }
        return;
    }
}

bool UsbUploadFileSelecter::sendPath(uint16_t cmd, uint8_t p1, const QString &path) {
    Shell *mw = Shell::get();
    bool latin1 = true;
    for (QChar ch : path)
        latin1 = latin1 && ch.unicode() <= 0xFF;
    const QByteArray bytes = path.toLatin1();
    if (!latin1 || bytes.size() > 127) {
        UsbUi::message(this, "ListItem_InvalidUsbPath", true);
        return false;
    }
    mw->SendCommand(cmd, p1, 0, (uint16_t)bytes.size(), bytes.constData());
    return true;
}

void UsbUploadFileSelecter::selectedOK() {
    const QString c = caller;
    for (const CallerCommand &cc : kCommands) {
        if (c != cc.word)
            continue;
        if (!sendPath(cc.cmd, cc.p1, shownPath))
            return;  // the refusal stays on this screen
        break;
    }
    Shell *mw = Shell::get();
    mw->changeWindow("usbMenuWindow");
    if (!keepsIdleTimer(c))
        mw->StopMenuTimer();
}

void UsbUploadFileSelecter::selectedRemove() {}

void UsbUploadFileSelecter::prevButtonTouch() { Shell::get()->changeWindow("usbMenuWindow"); }

void UsbUploadFileSelecter::homeButtonTouch() { Shell::get()->changeWindow("stayWindow"); }

void UsbUploadFileSelecter::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    topDepth->setIcon_1Visible(false);
    topDepth->setIcon_2Visible(false);
    topDepth->setDividedVisible(false);
    topDepth->setIcon_2("/usr/img/ktr/resources/icons/top_depth/btn_gnb_save.png");
    Shell *mw = Shell::get();
    Pm::setText(topDepth->ic0_title, mw->getScript("TopMenu_Delete"));
    Pm::setText(topDepth->ic1_title, mw->getScript("TopMenu_OK"));
    if (caller == "logo_upload")
        topDepth->setIcon_1Visible(true);
    if (caller != "key_upload" && !caller.isEmpty())
        topDepth->setIcon_2Visible(true);
    if (!keepsIdleTimer(caller))
        Shell::get()->StopMenuTimer();
}

void UsbUploadFileSelecter::hideEvent(QHideEvent *event) {
    caller.clear();
    shownPath.clear();
    WindowForm::hideEvent(event);
}
