// What screens, widgets and the network classes may use of the shell: the UI
// texts, the link to term_main, navigation, the shared records, sounds, the
// menu timer, a few modes and flags, the popup and the keypad. MainWindow
// implements it; they include this header, never mainwindow.h.
#pragma once
#include <stdint.h>

#include <QString>
#include <QStringList>
#include <QVariant>

#include "guirecords.h"
#include "scripthandler.h"

class DialogForm;
class QWidget;
class WindowForm;

class Shell {
  public:
    enum AlarmMode { ALARM_NONE = 0 };
    enum WorkMode {
        WORK_NONE = 0, WORK_IN = 1, WORK_OUT = 2, WORK_BREAK = 3, WORK_RETURN = 4,
        MEAL_1 = 6, MEAL_2 = 7, MEAL_3 = 8, MEAL_4 = 9
    };

    // Image folders of the standby-image settings.
    static const QString UI_BACKGROUND_IMAGE_PATH;
    static const QString UI_DEFAULT_BACKGROUND_IMAGE_PATH;
    static const QString UI_LOGO_IMAGE_PATH;
    static const QString UI_MANAGER_BACKGROUND_IMAGE_PATH;
    static const QString UI_MANAGER_NOTICE_IMAGE_PATH;
    static const QString UI_USB_IMAGE_PATH;

    // The running shell; null before the main window exists and after it is gone.
    static Shell *get();

    // The shell's own widget: popups lie over it, and it sends
    // signal_changeWindow(QString) on every switch.
    virtual QWidget *shellWidget() = 0;

    // Navigation.
    virtual int changeWindow(QString title) = 0;
    virtual int changeWindow(QString title, QVariant param) = 0;
    virtual WindowForm *getWindow(QString title) = 0;
    virtual WindowForm *getActivateWindowForm() = 0;

    // The link to term_main. True only when the frame was written to a live link.
    virtual bool SendCommand(uint16_t cmd, uint8_t p1, uint8_t p2, uint16_t len, const char *data) = 0;
    virtual bool SendCommand(uint16_t cmd, uint8_t p1, uint8_t p2) = 0;
    virtual void SendCloseMessage(int value) = 0;

    // UI texts and languages.
    virtual ScriptHandler::Script getScript(QString key) = 0;
    virtual QString getScriptFontFamily() = 0;
    virtual QStringList getLanguageList() = 0;
    virtual void changeLanguage(int index) = 0;

    // Shared records (GuiRec layouts), copied in and out whole.
    virtual void GetGuiMenu(void *out) = 0;
    virtual void SetGuiMenu(const void *in) = 0;
    virtual void GetGuiUser(void *out) = 0;
    virtual void SetGuiUser(const void *in) = 0;
    virtual void GetUserLog(void *out) = 0;
    virtual void SetUserLog(const void *in) = 0;
    virtual uint8_t guiMenuByte(int offset) const = 0;

    virtual void PlaySound(int number) = 0;

    // Menu timer: back to the target screen after the idle time.
    virtual void StartMenuTimer() = 0;
    virtual void StartMenuTimer(int seconds, QString title) = 0;
    virtual void StopMenuTimer() = 0;
    virtual void ResetMenuTimer() = 0;
    virtual void ResetMenuTimer(int seconds) = 0;
    virtual void UpdateResetTimer(int index) = 0;

    // Modes.
    virtual WorkMode getWorkMode() = 0;
    virtual AlarmMode getAlarmMode() = 0;
    virtual int getStandbyMode() = 0;
    virtual int getSleepMode() = 0;
    virtual int getState1N1() = 0;
    virtual void setState1N1(int s) = 0;
    virtual void setMenuSelect(int m) = 0;

    // The popup and the keypad.
    virtual DialogForm *getPopupForm() = 0;
    virtual void showTouchKey() = 0;
    virtual void removeTouchKey() = 0;
    virtual void setTouchKeyOpt(QString text) = 0;

    // The REST side.
    virtual void updateRestConnectStatus(bool up) = 0;
    virtual void initRestCall() = 0;
    virtual void parsingRestCommand(int code, QVariant parameter) = 0;
    // Run in the GUI thread from any thread (the caller waits): false when a
    // frame it makes did not reach a live link, or the GUI thread did not take
    // it in time.
    virtual bool handRestCommand(int code, const QVariant &parameter) = 0;
    // GetGuiMenu once term_main's first snapshot is held, waiting for it up
    // to ms (from a thread other than the GUI thread); false when none came.
    virtual bool waitGuiMenu(void *out, int ms) = 0;
    virtual void completedRestCommand(QVariant result) = 0;

    // Flags the enrolment and factory screens read and write directly.
    bool factoryTofTest = false;
    bool enrollFromLive = false;
    bool kioskEnrollRequest = false;
    bool kioskEnrollMode = false;

  protected:
    ~Shell() = default;
};
