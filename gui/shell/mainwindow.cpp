#include "mainwindow.h"
#include "term/codes.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QHostAddress>
#include <QLayout>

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
    // Registering makes FreeType and fontconfig read every face of the big CJK
    // files (a tenth of a second and more, and as long again at the first text).
    // Where fontconfig already knows the family the screens name, they draw it
    // without the registration, and every language change but the logotype
    // one drops the application fonts soon after anyway.
    if (!QFontDatabase().families().contains("Noto Sans CJK KR"))
        registerBoardFonts();
}

void MainWindow::registerBoardFonts() {
    QString fonts = boardPath("/usr/lib/fonts");
    for (const char *name : kFontNames) {
        if (QFontDatabase::addApplicationFont(fonts + "/" + name) < 0)
            GUI_LOG("font not loaded: %s", name);
    }
}

// The idle building's zero timer would otherwise run before the first
// paint (a screen built ahead of the first frame); it starts in the turn of
// the event loop after the first paint of a widget of the window.
namespace {
class AfterFirstPaint : public QObject {
  public:
    AfterFirstPaint(QWidget *window, QTimer *timer) : QObject(timer), window(window), timer(timer) {
        setObjectName("idleBuildAfterFirstPaint");
    }
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget *>(o)->window() == window) {
            qApp->removeEventFilter(this);
            QTimer *t = timer;
            QTimer::singleShot(0, t, [t] { t->start(); });
            deleteLater();
        }
        return false;
    }

  private:
    QWidget *window;
    QTimer *timer;
};
} // namespace

static void startIdleBuildAfterFirstPaint(QWidget *window, QTimer *timer) {
    if (timer->findChild<QObject *>("idleBuildAfterFirstPaint", Qt::FindDirectChildrenOnly) || timer->isActive())
        return;
    qApp->installEventFilter(new AfterFirstPaint(window, timer));
}

template <class T> static WindowForm *makeScreen(MainWindow *parent, const char *title) {
    return new T(parent, title);
}

// The registry in its order; a screen is built when it is first asked for,
// or in the event loop's idle time after the first show, whichever comes
// first. Only the first screen is built before the first frame.
void MainWindow::initWindowList() {
    static const struct {
        const char *title;
        WindowForm *(*make)(MainWindow *, const char *);
    } kScreens[] = {
        {"bootWindow", &makeScreen<BootingForm>},
        {"stayWindow", &makeScreen<StayWindow>},
        {"liveWindow", &makeScreen<LiveView>},
        {"ktrMenuWindow", &makeScreen<KtrMenuForm>},
        {"usbMenuWindow", &makeScreen<UsbMenu>},
        {"networkMenuWindow", &makeScreen<NetworkMenuForm>},
        {"pingWindow", &makeScreen<PingTestWindow>},
        {"tcpIpWindow", &makeScreen<TCP_Window>},
        {"ddnsWindow", &makeScreen<ddns_window>},
        {"enviWindow", &makeScreen<environment>},
        {"enviFaceWindow", &makeScreen<EnviFaceRecog>},
        {"enviScreenWindow", &makeScreen<enviScreen>},
        {"enviScreen_StayWindow", &makeScreen<EnviScreen_StayView>},
        {"enviscreen_imageselect", &makeScreen<EnviScreen_ImageSelect>},
        {"enviSoundWindow", &makeScreen<enviSound>},
        {"enviSound_Alarm", &makeScreen<EnviSound_Alarm>},
        {"enviSound_RecogFail", &makeScreen<EnviSound_RecogFail>},
        {"usbUploadFileSelector", &makeScreen<UsbUploadFileSelecter>},
        {"userMenuWindow", &makeScreen<UserMenuForm>},
        {"workMenuWindow", &makeScreen<workWindow>},
        {"foodMenuWindow", &makeScreen<FoodWindow>},
        {"userEnrollMenuWindow", &makeScreen<UserEnroll>},
        {"userEnroll_qualWindow", &makeScreen<UserEnroll_Qualification>},
        {"userEnroll_cardTagWindow", &makeScreen<UserEnroll_CardTag>},
        {"userEnroll_reCardTagWindow", &makeScreen<UserEnroll_ReCardTag>},
        {"setupDefaultWindow", &makeScreen<SetupDefault>},
        {"setupMenuWindow", &makeScreen<SetupMenu>},
        {"userEnroll_IDWindow", &makeScreen<UserEnroll_ID>},
        {"userEnroll_FaceWindow", &makeScreen<UserEnroll_Face>},
        {"info_readerWindow", &makeScreen<Info_ReaderWindow>},
        {"info_conWindow", &makeScreen<info_conWindow>},
        {"recognizeWindow", &makeScreen<RecognizeWindow>},
        {"inputSubWindow", &makeScreen<InputSub>},
        {"user_searchWindow", &makeScreen<UserSearch>},
        {"userSearch_cardWindow", &makeScreen<UserSearch_Card>},
        {"userSearch_faceWindow", &makeScreen<UserSearch_Face>},
        {"userSearch_idWindow", &makeScreen<UserSearch_ID>},
        {"userSearch_InfoWindow", &makeScreen<UserSearch_userInfo>},
        {"userGroupInfoWindow", &makeScreen<UserGroupInfo>},
        {"info_logSearchWindow", &makeScreen<Info_LogSearch>},
        {"userInfo_uploadWindow", &makeScreen<UserInfoUpload>},
        {"info_logListWindow", &makeScreen<Info_logList>},
        {"info_keyDataWindow", &makeScreen<Info_KeyDataWindow>},
        {"UsbOutLogWindow", &makeScreen<UsbOutLogDate>},
        {"factoryMenuWindow", &makeScreen<FactoryMenu>},
        {"f_pwrTestWindow", &makeScreen<f_pwrTest>},
        {"f_lcdTestWindow", &makeScreen<f_lcdTest>},
        {"f_lcdTouchTestWindow", &makeScreen<f_lcd_touchTest>},
        {"f_lcdPixelTestWindow", &makeScreen<f_lcd_pixelTest>},
        {"f_soundTestWindow", &makeScreen<f_soundTest>},
        {"f_ledTestWindow", &makeScreen<f_ledTest>},
        {"f_ioTestWindow", &makeScreen<f_ioTest>},
        {"f_tofTestWindow", &makeScreen<f_tofTest>},
        {"f_lightTestWindow", &makeScreen<f_lightTest>},
        {"f_netTestWindow", &makeScreen<f_netTest>},
        {"f_camTestWindow", &makeScreen<f_camTest>},
        {"f_cardTestWindow", &makeScreen<f_cardTest>},
        {"f_verTestWindow", &makeScreen<f_verTest>},
        {"f_rtcTestWindow", &makeScreen<f_rtcTest>},
        {"f_macRegTestWindow", &makeScreen<f_macRegTest>},
        {"f_memoryTestWindow", &makeScreen<f_memoryTest>},
        {"upgradingWindow", &makeScreen<upgradingWindow>},
        {"cloudWindow", &makeScreen<Cloud_Window>},
        {"InputAdminPassword", &makeScreen<InputAdminPassword>},
        {"colorTestWindow", &makeScreen<ColorTestForm>},
        {"setupRegistModeWindow", &makeScreen<SetupRegistModeForm>},
        {"InputDestinationForm", &makeScreen<InputDestination>},
    };
    windowList.clear();
    for (const auto &s : kScreens)
        windowList.append(ScreenEntry{s.title, s.make, nullptr, false});
    idleBuild = new QTimer(this);
    idleBuild->setObjectName("idleScreenBuild");
    idleBuild->setInterval(0); // runs when the queue of events is empty
    connect(idleBuild, &QTimer::timeout, this, &MainWindow::buildNextScreen);
}

int MainWindow::screenIndex(const QString &title) const {
    for (int i = 0; i < windowList.size(); i++) {
        if (title == QLatin1String(windowList[i].title))
            return i;
    }
    return -1;
}

WindowForm *MainWindow::screenAt(int i) {
    ScreenEntry &e = windowList[i];
    if (!e.screen && !e.building) {
        e.building = true; // a constructor that asks for itself gets none
        WindowForm *w = e.make(this, e.title);
        windowList[i].screen = w; // the list may have been read meanwhile, not changed
        windowList[i].building = false;
        w->hide();
    }
    return windowList[i].screen;
}

QList<WindowForm *> MainWindow::windows() {
    QList<WindowForm *> all;
    for (int i = 0; i < windowList.size(); i++)
        all.append(screenAt(i));
    return all;
}

bool MainWindow::allScreensBuilt() const {
    for (const ScreenEntry &e : windowList)
        if (!e.screen)
            return false;
    return true;
}

// One screen per idle turn, polished and laid out, so that its first show
// only shows it.
void MainWindow::buildNextScreen() {
    for (int i = 0; i < windowList.size(); i++) {
        if (windowList[i].screen || windowList[i].building)
            continue;
        WindowForm *w = screenAt(i);
        if (w) {
            w->ensurePolished();
            if (QLayout *l = w->layout())
                l->activate();
        }
        return;
    }
    idleBuild->stop();
}

int MainWindow::changeWindow(QString title) { return switchWindow(title, QVariant(), false); }

int MainWindow::changeWindow(QString title, QVariant param) { return switchWindow(title, param, true); }

int MainWindow::switchWindow(QString title, QVariant param, bool withParam) {
    if (!changeWindowEnabled)
        return -1;
    QString current = activeWindow ? activeWindow->getTitle() : QString("");
    if (title == current)
        return -1;
    int index = screenIndex(title);
    if (index < 0) {
        GUI_LOG("no screen %s", qPrintable(title));
        return 1;
    }
    WindowForm *next = screenAt(index);
    if (!next)
        return 1;
    if (activeIndex >= 0)
        windowList[activeIndex].screen->windowOutEvent();
    emit signal_changeWindow(title);
    if (withParam)
        next->setParam(param);
    next->show();
    next->raise();
    activeIndex = index;
    activeWindow = next;
    for (const ScreenEntry &e : windowList) {
        if (e.screen && e.screen != next)
            e.screen->hide();
    }
    GUI_LOG("changeWindow : %s", qPrintable(title));
    return 0;
}

WindowForm *MainWindow::getWindow(QString title) {
    int i = screenIndex(title);
    return i < 0 ? nullptr : screenAt(i);
}

WindowForm *MainWindow::getActivateWindowForm() { return activeWindow; }

void MainWindow::setChangeWindowFlag(bool on) { changeWindowEnabled = on; }

void MainWindow::changeWindowShowEvent(QString title) {
    StartMenuTimer();
    // A factory menu not built yet is not in factory mode: only a factory
    // screen needs it built here (the first changeWindow would otherwise
    // build it before the first frame).
    const bool factoryScreen = title.startsWith("factory") || title.startsWith("f_");
    int fi = screenIndex("factoryMenuWindow");
    FactoryMenu *factory =
        fi >= 0 && (factoryScreen || windowList[fi].screen) ? qobject_cast<FactoryMenu *>(screenAt(fi)) : nullptr;
    if (factory && factoryScreen)
        factory->factoryMode = true;
    if (factory && factory->factoryMode)
        StopMenuTimer();
}

void MainWindow::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    checkBootchecker();
    if (!allScreensBuilt())
        startIdleBuildAfterFirstPaint(this, idleBuild);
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
// A whole record put in place counts as held.
void MainWindow::SetGuiMenu(const void *in) {
    QMutexLocker lock(&menuMutex);
    memcpy(guiMenu, in, sizeof guiMenu);
    holdMenuLocked();
}
void MainWindow::holdMenuLocked() {
    menuHeld = true;
    menuHeldChanged.wakeAll();
}
bool MainWindow::waitGuiMenu(void *out, int ms) {
    QMutexLocker lock(&menuMutex);
    QDeadlineTimer deadline(ms);
    while (!menuHeld && menuHeldChanged.wait(&menuMutex, deadline)) {
    }
    memcpy(out, guiMenu, sizeof guiMenu);
    return menuHeld;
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
