#include "enviscreen_imageselect.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QPaintEvent>

#include "boardpath.h"
#include "dialogform.h"
#include "imagefilepreviewer.h"
#include "pmapi.h"
#include "scrollmenuform.h"
#include "shell.h"
#include "topdepth_3depth.h"
#include "topmenu.h"

namespace {

DialogForm *message(QWidget *parent, const char *key, bool sound) {
    Shell *mw = Shell::get();
    if (sound)
        mw->PlaySound(203);
    DialogForm *popup = new DialogForm(parent, 5000);
    popup->setObjectName(key);
    popup->setInfoText(mw->getScript(key).script);
    popup->show();
    return popup;
}

QString joinPath(const QString &dir, const QString &name) {
    return dir.endsWith('/') ? dir + name : dir + "/" + name;
}

} // namespace

EnviScreen_ImageSelect::EnviScreen_ImageSelect(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    top = new TopMenu(this);
    top->setObjectName("top");
    top->setGeometry(0, 0, 480, 100);
    topDepth = new TopDepth_3depth(this);
    topDepth->setObjectName("top_depth");
    topDepth->setGeometry(0, 102, 480, 73);
    list = new ScrollMenuForm(this);
    list->setObjectName("center");
    list->setGeometry(0, 175, 480, 625);
    grid = new QGridLayout;
    grid->setAlignment(Qt::AlignTop);
    grid->setContentsMargins(50, 30, 50, 30);
    grid->setSpacing(32);
    list->setMenuLayout(grid);
    setTopLayout();
    connect(this, SIGNAL(shown()), this, SLOT(showAfter()), Qt::QueuedConnection);
    installEventFilter(this);
}

void EnviScreen_ImageSelect::setTopLayout() {
    top->setLeftButtonVisible(true);
    connect(top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
    connect(top, SIGNAL(rightButtonTouch()), this, SLOT(homeButtonTouch()));
    topDepth->setDividedVisible(false);
    topDepth->setIcon_1Visible(false);
    connect(topDepth, SIGNAL(pressBtn2()), this, SLOT(saveTouch()));
}

bool EnviScreen_ImageSelect::eventFilter(QObject *watched, QEvent *event) {
    return WindowForm::eventFilter(watched, event);
}

QList<QFileInfo> EnviScreen_ImageSelect::listFolder(const QString &boardDir) {
    return QDir(boardPath(boardDir)).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot,
                                                   QDir::Name | QDir::IgnoreCase);
}

void EnviScreen_ImageSelect::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    top->setLeftButtonImage("/ktr1/image/left_arrow.png");
    top->setRightButtonImage("/usr/img/ktr/resources/icons/top_menus/btn-gnb-home@3x.png");
    Pm::setText(topDepth->label, mw->getScript("TopDepthTitle_SelectImage"));
    topDepth->setIcon_2("/usr/img/ktr/resources/icons/top_depth/btn_gnb_save.png");
    Pm::setText(topDepth->ic1_title, mw->getScript("TopMenu_Save"));
    candidates.clear();
    selection.clear();
    for (const QFileInfo &fi : listFolder(Shell::UI_DEFAULT_BACKGROUND_IMAGE_PATH))
        candidates << joinPath(Shell::UI_DEFAULT_BACKGROUND_IMAGE_PATH, fi.fileName());
    for (const QFileInfo &fi : listFolder(Shell::UI_USB_IMAGE_PATH))
        if (fi.fileName().endsWith(".png") || fi.fileName().endsWith(".jpg"))
            candidates << joinPath(Shell::UI_USB_IMAGE_PATH, fi.fileName());
    count = candidates.size();
    nextColumn = 1;
    row = 0;
    nextIndex = 0;
}

// One thumbnail per paint, so the screen comes up at once.
void EnviScreen_ImageSelect::paintEvent(QPaintEvent *event) {
    WindowForm::paintEvent(event);
    if (nextIndex < count)
        emit shown();
}

void EnviScreen_ImageSelect::showAfter() {
    if (nextIndex >= count || !isVisible())
        return;
    auto *thumb = new ImageFilePreViewer(this);
    int column = 1;
    if (nextColumn) {
        nextColumn = 0;
        row++;
        column = 0;
    } else {
        nextColumn = 1;
    }
    grid->addWidget(thumb, row, column);
    thumb->setFixedSize(174, 290);
    thumb->setImage(candidates[nextIndex]);
    connect(thumb, SIGNAL(selected()), this, SLOT(selected()));
    thumb->show();
    thumbs << thumb;
    nextIndex++;
    update();
}

void EnviScreen_ImageSelect::selected() {
    auto *thumb = qobject_cast<ImageFilePreViewer *>(sender());
    if (!thumb)
        return;
    if (thumb->getTagNumber() != 0) {
        thumb->setTagNumber(0);
        selection.removeAll(thumb);
        for (int i = 0; i < selection.size(); i++)
            selection[i]->setTagNumber(i + 1);
    } else if (selection.size() < maxSelect) {
        selection << thumb;
        thumb->setTagNumber(selection.size());
    } else {
        message(this, "ListItem_UCanSelect5Images", false);
    }
}

// The selection is copied into a hidden staging folder beside the target
// first; the old images give way only when at least one copy is there, so a
// failed save never leaves the standby screen without pictures.
bool EnviScreen_ImageSelect::replaceBackgrounds() {
    const QString target = boardPath(Shell::UI_BACKGROUND_IMAGE_PATH);
    const QFileInfo targetInfo(target);
    const QString staging = joinPath(targetInfo.absolutePath(), "." + targetInfo.fileName() + ".new");
    QDir(staging).removeRecursively();
    if (!QDir().mkpath(staging) || !QDir().mkpath(target))
        return false;
    QStringList copied;
    for (ImageFilePreViewer *thumb : selection) {
        const QString src = thumb->getImage();
        if (!candidates.contains(src))
            continue;
        const QFileInfo fi(boardPath(src));
        // Same names: the first copy wins.
        if (!fi.isFile() || copied.contains(fi.fileName()))
            continue;
        if (QFile::copy(fi.filePath(), joinPath(staging, fi.fileName())))
            copied << fi.fileName();
    }
    if (copied.isEmpty()) {
        QDir(staging).removeRecursively();
        return false;
    }
    QDir dir(target);
    for (const QString &old : dir.entryList(QStringList() << "*.*", QDir::Files))
        dir.remove(old);
    bool ok = true;
    for (const QString &name : copied)
        ok = QFile::rename(joinPath(staging, name), joinPath(target, name)) && ok;
    QDir(staging).removeRecursively();
    return ok;
}

void EnviScreen_ImageSelect::saveTouch() {
    if (selection.isEmpty()) {
        message(this, "ListItem_NoImageSelected", false);
        return;
    }
    if (replaceBackgrounds())
        message(this, "Dialog_SaveComplate", false);
    else
        message(this, "Dialog_SaveFailed", true);
}

void EnviScreen_ImageSelect::hideEvent(QHideEvent *event) {
    for (const QPointer<ImageFilePreViewer> &t : thumbs)
        delete t.data();
    thumbs.clear();
    selection.clear();
    WindowForm::hideEvent(event);
}

void EnviScreen_ImageSelect::prevButtonTouch() { Shell::get()->changeWindow("enviScreen_StayWindow"); }

void EnviScreen_ImageSelect::homeButtonTouch() { Shell::get()->changeWindow("stayWindow"); }
