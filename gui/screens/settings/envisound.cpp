#include "envisound.h"

#include <QLabel>
#include <QVBoxLayout>

#include "menubuttondepth3.h"
#include "plusminusbutton.h"
#include "scrollmenuform.h"
#include "settingskit.h"
#include "settingspayload.h"
#include "shell.h"
#include "term/codes.h"
#include "topdepth_3depth.h"

using namespace SettingsKit;
using namespace SettingsPayload::Menu;

// Value labels by stored byte; 3 and above read as the third sound.
static const char *alarmKey(uint8_t v) {
    static const char *const keys[3] = {"Button_No1", "Button_No2", "Button_No3"};
    return v >= 1 && v <= 2 ? keys[v - 1] : keys[2];
}
static const char *failKey(uint8_t v) {
    static const char *const keys[4] = {"Button_NotUse", "Button_No1", "Button_No2", "Button_No3"};
    return keys[v < 3 ? v : 3];
}

static QLabel *valueLabel(const char *name) {
    QLabel *l = control<QLabel>(name, 212, 60);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setStyleSheet("color : #b4c3d6;");
    return l;
}

enviSound::enviSound(QWidget *parent, QString title) : EnviSoundSection(parent, title) {
    QVBoxLayout *layout = buildBars();
    // The stepper keeps its own range 0-100 and step 10.
    volume = control<PlusMinusButton>("volume", 212, 60);
    volume->setLabelStyleSheet("color : #ffffff;");
    alarmValue = valueLabel("alarmValue");
    failValue = valueLabel("failValue");
    volumeRow = row(layout, "volumeRow", {volume});
    // Built complete but never offered: the screen shows two rows.
    alarmRow = row(layout, "alarmRow", {alarmValue});
    alarmRow->hide();
    failRow = row(layout, "failRow", {failValue});
    for (MenuButtonDepth3 *r : {volumeRow, alarmRow, failRow})
        r->setFixedHeight(106);
    connect(volume, SIGNAL(changeVal(int)), this, SLOT(setSoundVolume(int)));
    connect(alarmRow, SIGNAL(selected()), this, SLOT(moveAlarmSound()));
    connect(failRow, SIGNAL(selected()), this, SLOT(moveRecogFailSound()));
}

void enviSound::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    mw->GetGuiMenu(menu);
    volume->setScriptForm(mw->getScript("Arg_PlusMinusDecoPercent"));
    volumeInForce = menu[SOUND];
    setSoundVolume(menu[SOUND]);
    setText(alarmValue, alarmKey(menu[SOUND + 1]));
    setText(failValue, failKey(menu[SOUND + 2]));
    setText(bar->label, "TopDepthTitle_SoundSetting");
    setText(bar->ic1_title, "TopMenu_Save");
    setText(volumeRow->title, "Button_Volume");
    setText(alarmRow->title, "Button_AlarmSound");
    setText(failRow->title, "Button_AuthFailure");
}

// Every value the stepper takes is heard at once. The stepper echoes a value
// set here through changeVal; the echo is not sent a second time.
void enviSound::setSoundVolume(int v) {
    if (settingVolume)
        return;
    settingVolume = true;
    volume->setVal(v);
    settingVolume = false;
    menu[SOUND] = (uint8_t)v;
    sendVolume(v);
}

void enviSound::sendVolume(int v) {
    Shell::get()->SendCommand(MQ_GUI_SET_VOLUME, 1, (uint8_t)v, 0, nullptr);
}

void enviSound::prevButtonTouch() {
    sendVolume(volumeInForce);
    Shell::get()->changeWindow("enviWindow");
}

void enviSound::homeButtonTouch() {
    sendVolume(volumeInForce);
    Shell::get()->changeWindow("stayWindow");
}

void enviSound::moveAlarmSound() { Shell::get()->changeWindow("enviSound_Alarm"); }
void enviSound::moveRecogFailSound() { Shell::get()->changeWindow("enviSound_RecogFail"); }

void enviSound::saveButtonTouch() {
    saveSection();
    volumeInForce = menu[SOUND];
}
