// The hub of term_gui: the screen registry, the GUI link to term_main with its
// receive dispatcher, the shared records, the popups and timers, the UI texts.
#pragma once
#include <stdint.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QList>
#include <QMainWindow>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>
#include <QVariant>
#include <QWaitCondition>

#include <condition_variable>
#include <mutex>

#include "downloadmanager.h"
#include "guirecords.h"
#include "scripthandler.h"
#include "shell.h"

class WindowForm;
class DialogForm;
class TouchKeyForm;
class RestClass;
class Ui_MainWindow;

class MainWindow : public QMainWindow, public Shell {
    Q_OBJECT
  public:
    enum ReaderMode { READER_NORMAL = 0 };
    enum ServiceMode { SERVICE_NORMAL = 0 };
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    static MainWindow *getMainWindow();
    QWidget *shellWidget() override { return this; }

    // Screen registry and switching.
    int changeWindow(QString title) override;
    int changeWindow(QString title, QVariant param) override;
    WindowForm *getWindow(QString title) override;
    WindowForm *getActivateWindowForm() override;
    void setChangeWindowFlag(bool on);
    // Every registered screen in order (each built now if it was not yet).
    QList<WindowForm *> windows();
    bool allScreensBuilt() const;

    // Shared records, copied in and out whole.
    void GetGuiMenu(void *out) override;
    void SetGuiMenu(const void *in) override;
    void GetGuiUser(void *out) override;
    void SetGuiUser(const void *in) override;
    void GetUserLog(void *out) override;
    void SetUserLog(const void *in) override;
    void GetMealCount(void *out);
    void GetLastAuth(void *out);
    uint8_t guiMenuByte(int offset) const override;

    QString getUidMountPath(QString uid);
    void PlaySound(int number) override;
    void EnrollPlaySoundTts(int voice, char *text);
    void showTouchKey() override;
    void removeTouchKey() override;
    void setTouchKeyOpt(QString text) override;
    TouchKeyForm *getTouchKey() { return touchKey; }
    void changeLanguage(int index) override;
    int getStandbyMode() override;
    int getSleepMode() override;

    void setReaderMode(ReaderMode m) { readerMode = m; }
    ReaderMode getReaderMode() { return readerMode; }
    void setServiceMode(ServiceMode m) { serviceMode = m; }
    ServiceMode getServiceMode() { return serviceMode; }
    void setAlarmMode(AlarmMode m) { alarmMode = m; }
    AlarmMode getAlarmMode() override { return alarmMode; }
    void setWorkMode(WorkMode m) { workMode = m; }
    WorkMode getWorkMode() override { return workMode; }
    void setErrorStatus(int s) { errorStatus = s; }
    int getErrorStatus() { return errorStatus; }
    void setMenuSelect(int m) override { menuSelect = m; }
    int getMenuSelect() { return menuSelect; }
    int getSystemLockStatus() { return systemLockStatus; }
    int getMemoryLockStatus() { return memoryLockStatus; }
    void setState1N1(int s) override { state1N1 = s; }
    int getState1N1() override { return state1N1; }
    bool getLoginT4() { return loginT4; }
    void updateRestConnectStatus(bool up) override { restConnected = up; }
    bool isRestConnected() const { return restConnected; }
    void updateSystemDate(QString) {}
    void receiveOpenDoor();
    void liveviewErollButtonTouch();
    void SendMessageMainwindow(QString text, int value);
    int SendMessageReturnVal(QString, int value) { return value; }
    void showRebootDialog() {}
    bool isLinkUp() const { return linkUp; }
    uint32_t getSystemErrorBits() const { return systemErrorBits; }

    // GUI link writers.
    // True only when the frame was written to a live link to term_main.
    bool SendCommand(uint16_t cmd, uint8_t p1, uint8_t p2, uint16_t len, const char *data) override;
    bool SendCommand(uint16_t cmd, uint8_t p1, uint8_t p2) override;
    void checkingForUnsentData();
    void sendTestPacket(uint16_t cmd, uint16_t len, char *data);

    // Receive dispatcher.
    void DataParsing(uint16_t command, uint16_t length, char *data);

    // Idle timer, popups, self-check, status.
    void StartMenuTimer() override;
    void StartMenuTimer(int seconds, QString title) override;
    void ResetMenuTimer() override;
    void ResetMenuTimer(int seconds) override;
    void UpdateResetTimer(int index) override;
    void StopMenuTimer() override;
    bool isMenuTimerActive() const { return menuTimerActive; }
    QString getMenuTargetWindow() const { return menuTargetWindow; }
    void ShowPopup(int kind, int seconds);
    void ShowCommandPopup(int kind, int time, int length, char *data);
    void ClosePopup();
    DialogForm *getPopupForm() override;
    DialogForm *getErrorPopup() { return errorPopup; }
    void setSystemStatus(int state, int, int);
    int getSystemStatus() { return systemStatus; }
    void setWorkViewMode() {}
    ScriptHandler::Script getScript(QString key) override;
    QString getScriptFontFamily() override;
    QStringList getLanguageList() override;

    // REST bridge and reports.
    void parsingRestCommand(int code, QVariant parameter) override;
    // A REST request's command run in the GUI thread (from any thread; the
    // caller waits for it): false when a frame it makes did not reach a
    // live link, or when the GUI thread did not take it in time.
    bool handRestCommand(int code, const QVariant &parameter) override;
    bool waitGuiMenu(void *out, int ms) override;
    // 1 for four decimal parts 0-255 (written to out), -1 for a bad one, 0
    // for a text shorter than 7 characters; out is unchanged unless 1.
    static int setIp(const QString &text, uint8_t *out);
    // Queues a firmware request's bundle and signature; false (nothing
    // queued) while an earlier request downloads or is being installed.
    bool downloadFileURL(QVariant parameter);
    // The call-number text of callNumberPath, spaced for the display (null
    // when there is none); nothing calls it yet.
    QString getCallNumber();
    // A 16-byte phone number text shortened (and its last digits starred
    // with mask) into out, at least 17 bytes; nothing calls it yet.
    static void parsingPhoneNum(const char *in, char *out, bool mask);
    void initRestCall() override;
    void sendUserEnrollData(const char *info, int length);
    void sendUserInoutData(const char *row, int length);

  signals:
    void signal_changeWindow(QString title);
    void signal_restCall_FR37(QVariant);
    void signal_restCall_FR59(QVariant);
    void signal_restCall_FR61(QVariant);
    void signal_receiveNetUserEnroll(QVariant);
    void signal_restReceive_FR33_2(QVariant);
    void signal_restReceive_FR33_3(QVariant);
    void signal_receiveDoorOpen(QVariant);
    void signal_restSetTime(QVariant);
    void signal_restCall_FR01(QVariant);
    void signal_restCall_FR03(QVariant);
    void signal_restCall_FR09(QVariant);
    void signal_restCall_FR21(QVariant);
    void signal_restCall_FR35(QVariant);
    void signal_restCall_FR44(QVariant);
    void signal_restCall_FR51(QVariant);
    void signal_restCall_FR71(QVariant);
    void signal_receiveUserEnrollAuto(QVariant);
    void signal_requestFaceImage(QVariant);
    // Every frame from term_main, before its dispatch (p1 and p2 as sent).
    void linkFrame(uint16_t cmd, uint8_t p1, uint8_t p2);

  public slots:
    void processReceivePacket();
    void processNestedReceive(int channel);
    void socketConnected();
    void socketDisconnected();
    void ReconnectHost();
    void PopupTimeout();
    void SendCloseMessage(int value) override;
    void MenuTimeout();
    void deleteWarnMaxLog();
    void cancelWarnMaxLog();
    void dev_selfChkrResult();
    void changeWindowShowEvent(QString title);
    void runAutoFaceEnroll(QVariant v);
    void checkSentMessageList();
    void completedRestCommand(QVariant result) override;
    void userRestChkrResult();
    void fwFileDownloadStart(QString path);
    void fileDownloadComplete();
    void sendCommand_ReceiveNetUserDelete(QVariant);
    bool sendCommand_ReceiveNetUserGet(QVariant);
    void sendCommand_ReceiveNetUserEnroll(QVariant);
    void sendCommand_ReceiveNetUserUpdate(QVariant);
    void sendCommand_UserEnrollPicture(QVariant);
    bool sendCommand_DoorOpen(QVariant);
    void sendCommand_RunKioskEnrollMode(QVariant);
    bool sendCommand_SetTime(QVariant);
    bool sendCommand_ReceiveNetDeviceSetting(QVariant);
    bool sendCommand_ReceiveNetSystemSetting(QVariant);

  protected:
    bool eventFilter(QObject *obj, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

  private:
    struct DispatchEntry {
        uint16_t code;
        void (MainWindow::*handler)(uint16_t code, uint16_t length, const uint8_t *data);
    };
    static const DispatchEntry dispatchTable[];

    void initWindowList();
    int screenIndex(const QString &title) const;
    WindowForm *screenAt(int index);
    void buildNextScreen();
    int switchWindow(QString title, QVariant param, bool withParam);
    void checkBootchecker();
    void linkBoardImages();
    void linkBoardFonts();
    void registerBoardFonts();
    void resetReceiveState();
    void receiveByte(uint8_t b);
    void dispatchFrame();
    bool writeFrame(const uint8_t *bytes, int n);
    template <class T> T *activeAs(const char *title);
    template <class T> T *registeredAs(const char *title);
    bool activeIs(const char *title);
    void showPopupFormText(const char *key, int seconds);
    // REST bridge helpers.
    void applyNetDeviceSetting(const struct Device_Setup_Parameter &p);
    int addUserRestCommandDir(const QFileInfo &dir);
    void rejectRestDir(const QFileInfo &dir, const char *why);
    void restartScreenTimers();
    void listImageFolders();

    // Handlers of the dispatch table.
    void onQuit(uint16_t, uint16_t, const uint8_t *);
    void onMode(uint16_t, uint16_t, const uint8_t *);
    void onNotice(uint16_t, uint16_t, const uint8_t *);
    void onMenuDefault(uint16_t, uint16_t, const uint8_t *);
    void onMenuEnv(uint16_t, uint16_t, const uint8_t *);
    void onDoorOpenDone(uint16_t, uint16_t, const uint8_t *);
    void onMealCount(uint16_t, uint16_t, const uint8_t *);
    void onRegistSave(uint16_t, uint16_t, const uint8_t *);
    void onCardRegist(uint16_t, uint16_t, const uint8_t *);
    void onUidCheck(uint16_t, uint16_t, const uint8_t *);
    void onNetUserRegist(uint16_t, uint16_t, const uint8_t *);
    void onUserDelInfo(uint16_t, uint16_t, const uint8_t *);
    void onUserDelete(uint16_t, uint16_t, const uint8_t *);
    void onUserDeleteAll(uint16_t, uint16_t, const uint8_t *);
    void onUserReqInfo(uint16_t, uint16_t, const uint8_t *);
    void onUserUpload(uint16_t, uint16_t, const uint8_t *);
    void onUserChangeSave(uint16_t, uint16_t, const uint8_t *);
    void onCardChange(uint16_t, uint16_t, const uint8_t *);
    void onSettingResult(uint16_t, uint16_t, const uint8_t *);
    void onUsb(uint16_t, uint16_t, const uint8_t *);
    void onHostInfo(uint16_t, uint16_t, const uint8_t *);
    void onUserInfo(uint16_t, uint16_t, const uint8_t *);
    void onUserLog(uint16_t, uint16_t, const uint8_t *);
    void onUserLogCount(uint16_t, uint16_t, const uint8_t *);
    void onNetworkTcp(uint16_t, uint16_t, const uint8_t *);
    void onNetworkDdns(uint16_t, uint16_t, const uint8_t *);
    void onNetSwTest(uint16_t, uint16_t, const uint8_t *);
    void onNetFwUpgrade(uint16_t, uint16_t, const uint8_t *);
    void onFaceBox(uint16_t, uint16_t, const uint8_t *);
    void onFaceEnroll(uint16_t, uint16_t, const uint8_t *);
    void onAuthResult(uint16_t, uint16_t, const uint8_t *);
    void onDetect(uint16_t, uint16_t, const uint8_t *);
    void onAuthFail(uint16_t, uint16_t, const uint8_t *);
    void onCardUnknown(uint16_t, uint16_t, const uint8_t *);
    void onFaceCheck(uint16_t, uint16_t, const uint8_t *);
    void onSetupFlag(uint16_t, uint16_t, const uint8_t *);
    void onMemoryFlag(uint16_t, uint16_t, const uint8_t *);
    void onCameraOn(uint16_t, uint16_t, const uint8_t *);
    void onFaceUnknown(uint16_t, uint16_t, const uint8_t *);
    void onUserCount(uint16_t, uint16_t, const uint8_t *);
    void onNewUserCount(uint16_t, uint16_t, const uint8_t *);
    void onNewLogCount(uint16_t, uint16_t, const uint8_t *);
    void onNewUser(uint16_t, uint16_t, const uint8_t *);
    void onNewLog(uint16_t, uint16_t, const uint8_t *);
    void onLogEvent(uint16_t, uint16_t, const uint8_t *);
    void onNetUserDeleteAll(uint16_t, uint16_t, const uint8_t *);
    void onModeError(uint16_t, uint16_t, const uint8_t *);
    void onModeError2(uint16_t, uint16_t, const uint8_t *);
    void onIgnored(uint16_t, uint16_t, const uint8_t *);
    void onFactory(uint16_t, uint16_t, const uint8_t *);

    struct ScreenEntry {
        const char *title;
        WindowForm *(*make)(MainWindow *, const char *);
        WindowForm *screen; // null until built
        bool building;
    };
    QList<ScreenEntry> windowList;
    QTimer *idleBuild = nullptr;
    uint8_t guiUserLog[GuiRec::REC_USERLOG_SIZE];
    uint8_t lastAuth[GuiRec::REC_INFO_SIZE];
    uint8_t mealCount[GuiRec::REC_MEAL_SIZE];
    uint8_t guiUser[GuiRec::REC_USER_SIZE];
    uint8_t guiMenu[GuiRec::REC_MENU_SIZE];
    bool menuTimerActive = false;
    Ui_MainWindow *ui;
    WindowForm *activeWindow = nullptr;
    int activeIndex = -1;
    TouchKeyForm *touchKey = nullptr;
    ReaderMode readerMode = READER_NORMAL;
    ServiceMode serviceMode = SERVICE_NORMAL;
    AlarmMode alarmMode = ALARM_NONE;
    WorkMode workMode = WORK_NONE;
    int menuSelect = 0;
    int errorStatus = 0;
    int systemLockStatus = 0;
    int memoryLockStatus = 0;
    int state1N1 = 0;
    int systemStatus = 0;
    bool changeWindowEnabled = true;
    QTcpSocket *socket = nullptr;
    // Receive state of the frame reader.
    int rxState = 0;
    uint16_t rxCommand = 0;
    uint8_t rxP1 = 0;
    uint8_t rxP2 = 0;
    uint16_t rxLength = 0;
    int rxIndex = 0;
    bool rxSkipping = false;
    uint8_t rxBuffer[2100];
    uint8_t rxPayload[2100];
    // Reading goes on while a handler runs an event loop of its own: the
    // bytes of one read are consumed through members, header bytes are kept
    // apart from the p1 and p2 of the frame being handled, and a frame that
    // starts while others are handled is collected in a payload buffer that
    // no running handler reads.
    static const int kRxNest = 4;
    int rxBufferLen = 0;
    int rxBufferPos = 0;
    int rxDepth = 0;
    uint8_t rxHeadP1 = 0;
    uint8_t rxHeadP2 = 0;
    int rxSlot = 0;
    bool rxSlotBusy[kRxNest] = {false, false, false, false};
    uint8_t rxNestedPayload[kRxNest - 1][2100];
    QTimer *menuTimer = nullptr;
    QTimer *reconnectTimer = nullptr;
    QTimer *selfCheckTimer = nullptr;
    QTimer *restCheckTimer = nullptr;
    int selfCheckInterval = 5000;
    int restCheckInterval = 250;
    bool restConnected = false;
    bool linkUp = false;
    QTimer *popupTimer = nullptr;
    bool popupVisible = false;
    int popupKind = 0;
    int popupTime = 0;
    QMutex sendMutex;
    // Guards guiMenu: every write in the GUI thread and each copy the REST
    // worker takes, so the worker never sees half a snapshot.
    mutable QMutex menuMutex;
    // Set (under menuMutex) once a whole snapshot is held; menuHeldChanged
    // wakes the REST requests that wait for the first one.
    bool menuHeld = false;
    QWaitCondition menuHeldChanged;
    void holdMenuLocked();
    // The REST door open awaited (its number, 0 none) and term_main's answer
    // (GUI_DOOR_*, -1 none yet).
    std::mutex doorMutex;
    std::condition_variable doorAnswered;
    uint32_t doorNumber = 0, doorAwaited = 0;
    int doorResult = -1;
    bool restDoorOpen();
    bool runRestCommand(int code, const QVariant &parameter);
    DialogForm *deleteLogsPopup = nullptr;
    DialogForm *popupForm = nullptr;
    DownloadManager downloadManager;
    // Since the downloads were handed to term_main (1990) until it answered;
    // invalid when nothing is asked.
    QElapsedTimer firmwareAskedAt;
    bool restInitialised = false;
    QString callNumberPath = "/mnt/data/callNumber.txt";
    QString locationPath = "/mnt/data/location.txt";
    DialogForm *errorPopup = nullptr;
    uint32_t systemErrorBits = 0;
    int menuTimeout = 3;
    QString menuTargetWindow = "stayWindow";
    bool loginT4 = false;
    DialogForm *logFullPopup = nullptr;
    ScriptHandler *scriptHandler = nullptr;
    int restRunningMax = 8;
    int restRunningCount = 0;
    int restTryCount = 0;
    int restTryMax = 100;
    int restFileListSize = 0;
    int restLastRunningCount = 0;
    QString imagesPath = "/mnt/data/Images/";
    QElapsedTimer restEnrollPace; // one network enrolment per second
    bool restAnswersLost = false; // a count was reset: term_main may still hold requests
    RestClass *restClass = nullptr;
    int notice6002P1 = 0;
    int notice6002P2 = 0;

    static MainWindow *mainWindow;
};

// Copies a NUL-terminated text and breaks it once after a display width of 15.
void ParseString(char *out, const char *in);
