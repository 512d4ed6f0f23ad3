#include "setupdefault.h"

#include <QVBoxLayout>

#include "dialogform.h"
#include "guilog.h"
#include "menubuttondepth2.h"
#include "pmapi.h"
#include "scrollmenuform.h"
#include "settingskit.h"
#include "shell.h"
#include "term/codes.h"
#include "topdepth_3depth.h"
#include "topmenu.h"

using namespace SettingsKit;

static const char *const kRowKeys[3] = {"ListItem_LogData", "ListItem_SettingData", "ListItem_AllData"};
static const int kWaitLimitMs = 180000;

SetupDefault::SetupDefault(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    TopMenu *top = topMenu(this);
    connect(top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
    connect(top, SIGNAL(rightButtonTouch()), this, SLOT(homeButtonTouch()));
    bar = new TopDepth_3depth(this);
    bar->setObjectName("bar");
    bar->setGeometry(0, 102, 480, 73);
    bar->setIcon_1Visible(false);
    bar->setIcon_2Visible(false);
    bar->setDividedVisible(false);
    bar->label->setStyleSheet("color : #7a97bf;");
    bar->setTitle(QString::fromUtf8("초기화"));
    dropShadow(bar);
    QVBoxLayout *layout;
    scrollList(this, &layout);
    const char *initial[3] = {"로그 정보", "설정 정보", "전체 정보"};
    const char *names[3] = {"logRow", "settingRow", "allRow"};
    const char *targets[3] = {SLOT(logButtonTouch()), SLOT(setupButtonTouch()), SLOT(allButtonTouch())};
    PmFont font{"Noto Sans CJK KR", ""};
    for (int i = 0; i < 3; i++) {
        rows[i] = menuRow(layout, names[i]);
        rows[i]->setHeight(106);
        rows[i]->setTitle(font.getHtml("<span style='color : #b4c3d6; font-weight : 500;'>" +
                                       QString::fromUtf8(initial[i]) + "</span>"));
        connect(rows[i], SIGNAL(selected()), this, targets[i]);
    }
    waitLimit.setSingleShot(true);
    connect(&waitLimit, &QTimer::timeout, this, [this] {
        GUI_LOG("no answer to the reset in %d s", kWaitLimitMs / 1000);
        ShowPopup(6, 3);
    });
}

void SetupDefault::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    setText(bar->label, "Button_DefaultSettings");
    for (int i = 0; i < 3; i++)
        setText(rows[i]->menuTitle, kRowKeys[i]);
}

void SetupDefault::prevButtonTouch() { Shell::get()->changeWindow("setupMenuWindow"); }
void SetupDefault::homeButtonTouch() { Shell::get()->changeWindow("stayWindow"); }
void SetupDefault::logButtonTouch() { requestReset("ListItem_WantDeleteLogData", 0); }
void SetupDefault::setupButtonTouch() { requestReset("ListItem_WantDeleteSettingData", 1); }
void SetupDefault::allButtonTouch() { requestReset("ListItem_WantDeleteAllData", 2); }

void SetupDefault::requestReset(const char *key, int kind) {
    if (!ask(this, text(key)))
        return;
    Shell::get()->SendCommand(MQ_GUI_SET_CLEAR, (uint8_t)kind, 0, 0, nullptr);
    ShowWait();
}

void SetupDefault::ShowWait() {
    wait = new DialogForm(this, 0);
    wait->setButtonType();
    wait->setInfoText(text("ListItem_Resetting"));
    wait->show();
    waitLimit.start(kWaitLimitMs);
}

void SetupDefault::ShowPopup(int kind, int) {
    static const char *const keys[7] = {"ListItem_WantDeleteLogData", "ListItem_WantDeleteSettingData",
                                        "ListItem_WantDeleteAllData", "ListItem_deletedLog",
                                        "ListItem_deletedSetting",    "ListItem_FwRestart",
                                        "ListItem_FailedDelete"};
    waitLimit.stop();
    if (wait) {
        wait->reject();
        wait->deleteLater();
        wait = nullptr;
    }
    if (kind == 6)
        failSound();
    message(this, kind >= 0 && kind < 7 ? text(keys[kind]) : QString());
}

void SetupDefault::ShowResetResult(unsigned char kind, unsigned char error) {
    if (error != 0)
        ShowPopup(6, 3);
    else if (kind == 1)
        ShowPopup(4, 3);
    else if (kind == 0)
        ShowPopup(3, 3);
    else if (kind == 2)
        ShowPopup(5, 3);
    else
        GUI_LOG("reset answer of unknown kind %d", kind);
}
