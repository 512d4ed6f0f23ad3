#include "mainwindow.h"
#include "term/codes.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QHostAddress>

#include "boardpath.h"
#include "dialogform.h"
#include "guilog.h"
#include "restclass.h"
#include <QMutexLocker>
#include "touchkeyform.h"
#include "ui_mainwindow.h"
#include "windowform.h"

#include "bootingform.h"
#include "staywindow.h"
#include "liveview.h"
#include "recognizewindow.h"
#include "inputsub.h"
#include "inputadminpassword.h"
#include "userenroll.h"
#include "userenroll_qualification.h"
#include "userenroll_cardtag.h"
#include "userenroll_recardtag.h"
#include "userenroll_id.h"
#include "userenroll_face.h"
#include "usersearch.h"
#include "usersearch_card.h"
#include "usersearch_face.h"
#include "usersearch_id.h"
#include "usersearch_userinfo.h"
#include "usergroupinfo.h"
#include "userinfoupload.h"
#include "networkmenuform.h"
#include "tcp_window.h"
#include "ddns_window.h"
#include "environment.h"
#include "envifacerecog.h"
#include "enviscreen.h"
#include "enviscreen_stayview.h"
#include "enviscreen_imageselect.h"
#include "envisound.h"
#include "envisound_alarm.h"
#include "envisound_recogfail.h"
#include "workwindow.h"
#include "foodwindow.h"
#include "setupdefault.h"
#include "setupmenu.h"
#include "info_readerwindow.h"
#include "info_conwindow.h"
#include "colortestform.h"
#include "ktrmenuform.h"
#include "usbmenu.h"
#include "pingtestwindow.h"
#include "usbuploadfileselecter.h"
#include "usermenuform.h"
#include "info_logsearch.h"
#include "info_loglist.h"
#include "info_keydatawindow.h"
#include "usboutlogdate.h"
#include "upgradingwindow.h"
#include "cloud_window.h"
#include "setupregistmodeform.h"
#include "inputdestination.h"
#include "factorymenu.h"
#include "f_pwrtest.h"
#include "f_lcdtest.h"
#include "f_lcd_touchtest.h"
#include "f_lcd_pixeltest.h"
#include "f_soundtest.h"
#include "f_ledtest.h"
#include "f_iotest.h"
#include "f_toftest.h"
#include "f_lighttest.h"
#include "f_nettest.h"
#include "f_camtest.h"
#include "f_cardtest.h"
#include "f_vertest.h"
#include "f_rtctest.h"
#include "f_macregtest.h"
#include "f_memorytest.h"

MainWindow *MainWindow::mainWindow = nullptr;

const QString MainWindow::UI_BACKGROUND_IMAGE_PATH = "/usr/img/ktr/resources/backgrounds";
const QString MainWindow::UI_DEFAULT_BACKGROUND_IMAGE_PATH = "/usr/img/ktr/resources/defaultBackgrounds";
const QString MainWindow::UI_LOGO_IMAGE_PATH = "/mnt/data/Images/logo";
const QString MainWindow::UI_MANAGER_BACKGROUND_IMAGE_PATH = "/usr/img/ktr/resources/mngBackgrounds";
const QString MainWindow::UI_MANAGER_NOTICE_IMAGE_PATH = "/usr/img/ktr/resources/notice";
const QString MainWindow::UI_USB_IMAGE_PATH = "/mnt/data/Images/usb/";

static const char *kFontNames[] = {"NotoSansCJKkr-Light.otf", "NotoSansCJKkr-Regular.otf",
                                   "NotoSansCJKkr-Medium.otf", "NotoSansCJKkr-Bold.otf",
                                   "NotoSerif-Bold.ttf"};
static const char *kLogoFonts[] = {"logotypejp_mp_m_1.1.ttf", "logotypejp_mp_b_1.1.ttf"};
// The language index that uses the Japanese logotype fonts.
static const int kLogotypeLanguage = 2;

// `rm dir/*` as a file operation: every entry but sub-folders (links to
// folders go too); hidden names stay.
static void removeEntries(const QString &dirPath) {
    QDir dir(dirPath);
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    for (const QFileInfo &fi : entries) {
        if (fi.isSymLink() || !fi.isDir())
            QFile::remove(fi.filePath());
    }
}

// `ln -s target link`: nothing when the link name exists already.
static void linkFile(const QString &target, const QString &link) {
    if (!QFile::link(target, link))
        GUI_LOG("link failed: %s", qPrintable(link));
}

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent) {
    memset(guiUserLog, 0, sizeof guiUserLog);
    memset(lastAuth, 0, sizeof lastAuth);
    memset(mealCount, 0, sizeof mealCount);
    memset(guiUser, 0, sizeof guiUser);
    memset(guiMenu, 0, sizeof guiMenu);
    memset(rxBuffer, 0, sizeof rxBuffer);
    memset(rxPayload, 0, sizeof rxPayload);

    linkBoardImages();
    mainWindow = this;
    ui = new Ui_MainWindow;
    ui->setupUi(this);
    setFixedSize(480, 800);
    linkBoardFonts();

    alarmMode = ALARM_NONE;
    scriptHandler = new ScriptHandler(this, "/ktr1/script_list.json");
    scriptHandler->setScript("");

    initWindowList();
    resetReceiveState();
    linkUp = false;

    reconnectTimer = new QTimer(this);
    connect(reconnectTimer, SIGNAL(timeout()), this, SLOT(ReconnectHost()));
    selfCheckTimer = new QTimer(this);
    selfCheckTimer->setSingleShot(true);
    connect(selfCheckTimer, SIGNAL(timeout()), this, SLOT(dev_selfChkrResult()));
    restCheckTimer = new QTimer(this);
    restCheckTimer->setSingleShot(true);
    connect(restCheckTimer, SIGNAL(timeout()), this, SLOT(userRestChkrResult()));

    socket = new QTcpSocket(this);

    changeWindow("stayWindow");

    popupTimer = new QTimer(this);
    popupTimer->setSingleShot(true);
    connect(popupTimer, SIGNAL(timeout()), this, SLOT(PopupTimeout()));
    popupKind = 0;
    popupTime = 0;
    popupVisible = false;
    menuTimer = new QTimer(this);
    menuTimer->setSingleShot(true);
    connect(menuTimer, SIGNAL(timeout()), this, SLOT(MenuTimeout()));
    menuTimerActive = false;

    // Touch movement reaches the window as hover moves, which reset the idle timer.
    setAttribute(Qt::WA_Hover);
    installEventFilter(this);

    touchKey = new TouchKeyForm(this);
    touchKey->move(0, 478);
    touchKey->setFixedHeight(322);
    touchKey->hide();

    connect(socket, SIGNAL(readyRead()), this, SLOT(processReceivePacket()));
    connect(socket, SIGNAL(channelReadyRead(int)), this, SLOT(processNestedReceive(int)));
    connect(socket, SIGNAL(connected()), this, SLOT(socketConnected()));
    connect(socket, SIGNAL(disconnected()), this, SLOT(socketDisconnected()));
    // A refused first attempt arms the retry too, so a term_gui started before
    // term_main listens still finds it.
    connect(socket, SIGNAL(errorOccurred(QAbstractSocket::SocketError)), this, SLOT(socketDisconnected()));
    socket->connectToHost(QHostAddress(QHostAddress::LocalHost), 15150, QIODevice::ReadWrite);

    connect(this, SIGNAL(signal_changeWindow(QString)), this, SLOT(changeWindowShowEvent(QString)));

    errorPopup = new DialogForm(this, 0);
    errorPopup->checkWindowChange(true);
    errorPopup->setHideOnly(true);
    errorPopup->setButtonType(DialogForm::ButtonType(DialogForm::ButtonConfirm));
    errorPopup->setDisableBackground(true);

    logFullPopup = new DialogForm(this, 10000);
    logFullPopup->setButtonType(DialogForm::ButtonConfirm | DialogForm::ButtonCancel);
    logFullPopup->setDisableBackground(true);
    logFullPopup->setHideOnly(true);
    connect(logFullPopup, SIGNAL(touchOk()), this, SLOT(deleteWarnMaxLog()));
    connect(logFullPopup, SIGNAL(closePopup()), this, SLOT(cancelWarnMaxLog()));

    popupForm = new DialogForm(this, 5000);
    popupForm->setDisableBackground(true);
    popupForm->setHideOnly(true);

    restClass = new RestClass(this);
    restClass->start(QThread::InheritPriority);

    connect(this, SIGNAL(signal_restReceive_FR33_3(QVariant)), this, SLOT(sendCommand_ReceiveNetUserDelete(QVariant)));
    connect(this, SIGNAL(signal_restReceive_FR33_2(QVariant)), this, SLOT(sendCommand_ReceiveNetUserGet(QVariant)));
    connect(this, SIGNAL(signal_receiveNetUserEnroll(QVariant)), this, SLOT(sendCommand_ReceiveNetUserEnroll(QVariant)));
    connect(&downloadManager, SIGNAL(emitFilePath(QString)), this, SLOT(fwFileDownloadStart(QString)));
    connect(&downloadManager, SIGNAL(finished()), this, SLOT(fileDownloadComplete()));
    connect(this, SIGNAL(signal_receiveDoorOpen(QVariant)), this, SLOT(sendCommand_DoorOpen(QVariant)));
    connect(this, SIGNAL(signal_restCall_FR37(QVariant)), this, SLOT(sendCommand_RunKioskEnrollMode(QVariant)));
    connect(this, SIGNAL(signal_restSetTime(QVariant)), this, SLOT(sendCommand_SetTime(QVariant)));
    connect(this, SIGNAL(signal_restCall_FR59(QVariant)), this, SLOT(sendCommand_ReceiveNetDeviceSetting(QVariant)));
    connect(this, SIGNAL(signal_restCall_FR61(QVariant)), this, SLOT(sendCommand_ReceiveNetSystemSetting(QVariant)));

    kioskEnrollRequest = false;
}

MainWindow::~MainWindow() {
    // The worker thread ends before the window's children go.
    if (restClass) {
        restClass->quit();
        restClass->wait();
    }
    if (socket)
        socket->disconnect(this);
    delete ui;
    if (mainWindow == this)
        mainWindow = nullptr;
}

MainWindow *MainWindow::getMainWindow() { return mainWindow; }

// The image set of /ktr1/image/img becomes /usr/img.
// Without the image set (a machine that is not a terminal and no TERM_ROOT)
// nothing is removed or linked.
void MainWindow::linkBoardImages() {
    QDir src(boardPath("/ktr1/image/img"));
    if (!src.exists()) {
        GUI_LOG("no image set in /ktr1/image/img");
        return;
    }
    QString usrImg = boardPath("/usr/img");
    QDir().mkpath(usrImg);
    removeEntries(usrImg);
    const QFileInfoList entries = src.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QFileInfo &fi : entries)
        linkFile(fi.absoluteFilePath(), usrImg + "/" + fi.fileName());
}

void MainWindow::linkBoardFonts() {
    // Names the screens give that no font file carries as its family (the
    // medium weight's own family exists only in the board's per-weight files;
    // "NotoSansCJKkr" in none): without a substitute they fall to whatever
    // the font library likes best. A substitute is only looked at when the
    // family itself is missing, and costs no scan.
    for (const char *name : {"Noto Sans CJK KR Medium", "NotoSansCJKkr"})
        QFont::insertSubstitution(name, "Noto Sans CJK KR");
    // The board's font folder holds only these faces, so what names no family
    // is drawn in them there; a PC's default (DejaVu) would be a stranger.
    QFont plain = QApplication::font();
    plain.setFamily("Noto Sans CJK KR");
    QApplication::setFont(plain);
    if (!QDir(boardPath("/ktr1/image/img/fonts")).exists()) {
        GUI_LOG("no fonts in /ktr1/image/img/fonts");
        return;
    }
    QString fonts = boardPath("/usr/lib/fonts");
    QDir().mkpath(fonts);
    removeEntries(fonts);
    for (const char *name : kFontNames)
        linkFile(boardPath(QString("/ktr1/image/img/fonts/") + name), fonts + "/" + name);
    for (const char *name : kFontNames) {
        if (QFontDatabase::addApplicationFont(fonts + "/" + name) < 0)
            GUI_LOG("font not loaded: %s", name);
    }
}

void MainWindow::initWindowList() {
    windowList.append(new BootingForm(this, "bootWindow"));
    windowList.append(new StayWindow(this, "stayWindow"));
    windowList.append(new LiveView(this, "liveWindow"));
    windowList.append(new KtrMenuForm(this, "ktrMenuWindow"));
    windowList.append(new UsbMenu(this, "usbMenuWindow"));
    windowList.append(new NetworkMenuForm(this, "networkMenuWindow"));
    windowList.append(new PingTestWindow(this, "pingWindow"));
    windowList.append(new TCP_Window(this, "tcpIpWindow"));
    windowList.append(new ddns_window(this, "ddnsWindow"));
    windowList.append(new environment(this, "enviWindow"));
    windowList.append(new EnviFaceRecog(this, "enviFaceWindow"));
    windowList.append(new enviScreen(this, "enviScreenWindow"));
    windowList.append(new EnviScreen_StayView(this, "enviScreen_StayWindow"));
    windowList.append(new EnviScreen_ImageSelect(this, "enviscreen_imageselect"));
    windowList.append(new enviSound(this, "enviSoundWindow"));
    windowList.append(new EnviSound_Alarm(this, "enviSound_Alarm"));
    windowList.append(new EnviSound_RecogFail(this, "enviSound_RecogFail"));
    windowList.append(new UsbUploadFileSelecter(this, "usbUploadFileSelector"));
    windowList.append(new UserMenuForm(this, "userMenuWindow"));
    windowList.append(new workWindow(this, "workMenuWindow"));
    windowList.append(new FoodWindow(this, "foodMenuWindow"));
    windowList.append(new UserEnroll(this, "userEnrollMenuWindow"));
    windowList.append(new UserEnroll_Qualification(this, "userEnroll_qualWindow"));
    windowList.append(new UserEnroll_CardTag(this, "userEnroll_cardTagWindow"));
    windowList.append(new UserEnroll_ReCardTag(this, "userEnroll_reCardTagWindow"));
    windowList.append(new SetupDefault(this, "setupDefaultWindow"));
    windowList.append(new SetupMenu(this, "setupMenuWindow"));
    windowList.append(new UserEnroll_ID(this, "userEnroll_IDWindow"));
    windowList.append(new UserEnroll_Face(this, "userEnroll_FaceWindow"));
    windowList.append(new Info_ReaderWindow(this, "info_readerWindow"));
    windowList.append(new info_conWindow(this, "info_conWindow"));
    windowList.append(new RecognizeWindow(this, "recognizeWindow"));
    windowList.append(new InputSub(this, "inputSubWindow"));
    windowList.append(new UserSearch(this, "user_searchWindow"));
    windowList.append(new UserSearch_Card(this, "userSearch_cardWindow"));
    windowList.append(new UserSearch_Face(this, "userSearch_faceWindow"));
    windowList.append(new UserSearch_ID(this, "userSearch_idWindow"));
    windowList.append(new UserSearch_userInfo(this, "userSearch_InfoWindow"));
    windowList.append(new UserGroupInfo(this, "userGroupInfoWindow"));
    windowList.append(new Info_LogSearch(this, "info_logSearchWindow"));
    windowList.append(new UserInfoUpload(this, "userInfo_uploadWindow"));
    windowList.append(new Info_logList(this, "info_logListWindow"));
    windowList.append(new Info_KeyDataWindow(this, "info_keyDataWindow"));
    windowList.append(new UsbOutLogDate(this, "UsbOutLogWindow"));
    windowList.append(new FactoryMenu(this, "factoryMenuWindow"));
    windowList.append(new f_pwrTest(this, "f_pwrTestWindow"));
    windowList.append(new f_lcdTest(this, "f_lcdTestWindow"));
    windowList.append(new f_lcd_touchTest(this, "f_lcdTouchTestWindow"));
    windowList.append(new f_lcd_pixelTest(this, "f_lcdPixelTestWindow"));
    windowList.append(new f_soundTest(this, "f_soundTestWindow"));
    windowList.append(new f_ledTest(this, "f_ledTestWindow"));
    windowList.append(new f_ioTest(this, "f_ioTestWindow"));
    windowList.append(new f_tofTest(this, "f_tofTestWindow"));
    windowList.append(new f_lightTest(this, "f_lightTestWindow"));
    windowList.append(new f_netTest(this, "f_netTestWindow"));
    windowList.append(new f_camTest(this, "f_camTestWindow"));
    windowList.append(new f_cardTest(this, "f_cardTestWindow"));
    windowList.append(new f_verTest(this, "f_verTestWindow"));
    windowList.append(new f_rtcTest(this, "f_rtcTestWindow"));
    windowList.append(new f_macRegTest(this, "f_macRegTestWindow"));
    windowList.append(new f_memoryTest(this, "f_memoryTestWindow"));
    windowList.append(new upgradingWindow(this, "upgradingWindow"));
    windowList.append(new Cloud_Window(this, "cloudWindow"));
    windowList.append(new InputAdminPassword(this, "InputAdminPassword"));
    windowList.append(new ColorTestForm(this, "colorTestWindow"));
    windowList.append(new SetupRegistModeForm(this, "setupRegistModeWindow"));
    windowList.append(new InputDestination(this, "InputDestinationForm"));
}

int MainWindow::changeWindow(QString title) { return switchWindow(title, QVariant(), false); }

int MainWindow::changeWindow(QString title, QVariant param) { return switchWindow(title, param, true); }

int MainWindow::switchWindow(QString title, QVariant param, bool withParam) {
    if (!changeWindowEnabled)
        return -1;
    QString current = activeWindow ? activeWindow->getTitle() : QString("");
    if (title == current)
        return -1;
    int index = -1;
    for (int i = 0; i < windowList.size(); i++) {
        if (windowList[i]->getTitle() == title) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        GUI_LOG("no screen %s", qPrintable(title));
        return 1;
    }
    if (activeIndex >= 0)
        windowList[activeIndex]->windowOutEvent();
    emit signal_changeWindow(title);
    WindowForm *next = windowList[index];
    if (withParam)
        next->setParam(param);
    next->show();
    next->raise();
    activeIndex = index;
    activeWindow = next;
    for (WindowForm *w : windowList) {
        if (w != next)
            w->hide();
    }
    GUI_LOG("changeWindow : %s", qPrintable(title));
    return 0;
}

WindowForm *MainWindow::getWindow(QString title) {
    for (WindowForm *w : windowList) {
        if (w->getTitle() == title)
            return w;
    }
    return nullptr;
}

WindowForm *MainWindow::getActivateWindowForm() { return activeWindow; }

void MainWindow::setChangeWindowFlag(bool on) { changeWindowEnabled = on; }

void MainWindow::changeWindowShowEvent(QString title) {
    StartMenuTimer();
    FactoryMenu *factory = qobject_cast<FactoryMenu *>(getWindow("factoryMenuWindow"));
    if (factory && (title.startsWith("factory") || title.startsWith("f_")))
        factory->factoryMode = true;
    if (factory && factory->factoryMode)
        StopMenuTimer();
}

void MainWindow::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    checkBootchecker();
}

void MainWindow::checkBootchecker() {
    if (QFileInfo::exists(boardPath("/mnt/data/rebootchkr")))
        changeWindow("stayWindow");
    else
        changeWindow("bootWindow");
}

bool MainWindow::eventFilter(QObject *obj, QEvent *event) {
    if (obj == this && event->type() == QEvent::HoverMove)
        ResetMenuTimer();
    return false;
}

void MainWindow::GetGuiMenu(void *out) {
    QMutexLocker lock(&menuMutex);
    memcpy(out, guiMenu, sizeof guiMenu);
}
void MainWindow::SetGuiMenu(const void *in) {
    QMutexLocker lock(&menuMutex);
    memcpy(guiMenu, in, sizeof guiMenu);
}
void MainWindow::GetGuiUser(void *out) { memcpy(out, guiUser, sizeof guiUser); }
void MainWindow::SetGuiUser(const void *in) { memcpy(guiUser, in, sizeof guiUser); }
void MainWindow::GetUserLog(void *out) { memcpy(out, guiUserLog, sizeof guiUserLog); }
void MainWindow::SetUserLog(const void *in) { memcpy(guiUserLog, in, sizeof guiUserLog); }
void MainWindow::GetMealCount(void *out) { memcpy(out, mealCount, sizeof mealCount); }
void MainWindow::GetLastAuth(void *out) { memcpy(out, lastAuth, sizeof lastAuth); }

uint8_t MainWindow::guiMenuByte(int offset) const {
    return (offset >= 0 && offset < GuiRec::REC_MENU_SIZE) ? guiMenu[offset] : 0;
}

// A "/" before every group of three characters: 1234567 -> /123/456/7.
QString MainWindow::getUidMountPath(QString uid) {
    QString out = uid;
    int last = 4 * (uid.length() / 3);
    for (int pos = 0; pos <= last; pos += 4)
        out.insert(pos, '/');
    return out;
}

void MainWindow::PlaySound(int number) {
    char data[2] = {(char)(number & 0xFF), (char)((number >> 8) & 0xFF)};
    SendCommand(MQ_GUI_SOUND_PLAY, 0, 0, 2, data);
}

void MainWindow::EnrollPlaySoundTts(int voice, char *text) {
    if (text)
        SendCommand(MQ_GUI_SOUND_PLAYTTS, 0, (uint8_t)voice, 128, text);
    else
        SendCommand(MQ_GUI_SOUND_PLAYTTS, 0, (uint8_t)voice, 0, nullptr);
}

void MainWindow::showTouchKey() {
    touchKey->showInit();
    touchKey->raise();
    touchKey->show();
}

void MainWindow::removeTouchKey() {
    if (touchKey)
        touchKey->hide();
}

void MainWindow::setTouchKeyOpt(QString text) { touchKey->setOptButtonText(text); }

void MainWindow::changeLanguage(int index) {
    QString fonts = boardPath("/usr/lib/fonts");
    if (index == kLogotypeLanguage) {
        QFontDatabase::removeAllApplicationFonts();
        for (const char *name : kLogoFonts)
            linkFile(boardPath(QString("/ktr1/image/img/fonts/") + name), fonts + "/" + name);
        for (const char *name : kLogoFonts)
            QFontDatabase::addApplicationFont(fonts + "/" + name);
    } else {
        if (QFileInfo::exists(fonts + "/" + kLogoFonts[0])) {
            for (const char *name : kLogoFonts)
                QFile::remove(fonts + "/" + name);
        }
        QFontDatabase::removeAllApplicationFonts();
    }
    QStringList languages = getLanguageList();
    if (index < 0 || index >= languages.size()) {
        GUI_LOG("language %d not in the list of %d", index, (int)languages.size());
        return;
    }
    scriptHandler->setScript(languages[index]);
}

static int secondsOfSetting(uint8_t v) {
    static const int table[] = {5, 15, 30, 60, 180, 300};
    return v < 6 ? table[v] : 30;
}

int MainWindow::getStandbyMode() { return secondsOfSetting(guiMenu[GuiRec::MENU_STANDBY]); }
int MainWindow::getSleepMode() { return secondsOfSetting(guiMenu[GuiRec::MENU_SLEEP]); }

void MainWindow::receiveOpenDoor() { emit signal_receiveDoorOpen(QVariant(0)); }

void MainWindow::liveviewErollButtonTouch() {
    changeWindow("liveWindow");
    if (LiveView *live = qobject_cast<LiveView *>(getWindow("liveWindow")))
        live->registerTouchErollButton();
}

void MainWindow::SendMessageMainwindow(QString text, int value) {
    GUI_LOG("%s %s %d SendMessageMainWindow : %s Val : %d", __FILE__, __func__, __LINE__, qPrintable(text), value);
}

void MainWindow::runAutoFaceEnroll(QVariant v) { emit signal_receiveUserEnrollAuto(v); }

void MainWindow::checkSentMessageList() {}

void ParseString(char *out, const char *in) {
    double width = 0;
    bool broken = false;
    int o = 0;
    for (int i = 0; in[i]; i++) {
        unsigned char c = (unsigned char)in[i];
        out[o++] = in[i];
        if (c >= 129) {
            if (in[i + 1])
                out[o++] = in[++i];
            width += 1.55556;
        } else if (c >= 97) {
            width += 0.8;
        } else {
            width += 1.0;
        }
        if (!broken && width > 15.0 && in[i + 1]) {
            out[o++] = '\r';
            out[o++] = '\n';
            broken = true;
        }
    }
    out[o] = 0;
}
