#include "environment.h"

#include <QVBoxLayout>

#include "menubuttondepth2.h"
#include "pmapi.h"
#include "scrollmenuform.h"
#include "settingskit.h"
#include "shell.h"
#include "term/codes.h"
#include "topdepth_2depth.h"
#include "topmenu.h"

using namespace SettingsKit;

static const char *const kRowKeys[3] = {"Button_FaceAuthSetting", "Button_ScreenSetting", "Button_SoundSetting"};

environment::environment(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    bar = menuFrame(this, "/usr/img/ktr/resources/icons/top_depth/ic_gnb_setting.png");
    QVBoxLayout *layout;
    scrollList(this, &layout);
    const char *names[3] = {"faceRow", "screenRow", "soundRow"};
    const char *targets[3] = {SLOT(move_FaceRecog()), SLOT(move_screen()), SLOT(move_sound())};
    for (int i = 0; i < 3; i++) {
        rows[i] = menuRow(layout, names[i]);
        connect(rows[i], SIGNAL(selected()), this, targets[i]);
    }
}

void environment::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    setText(bar->title, "TopDepthTitle_Environment");
    for (int i = 0; i < 3; i++)
        setText(rows[i]->menuTitle, kRowKeys[i]);
    Shell::get()->StartMenuTimer();
}

void environment::move_FaceRecog() { Shell::get()->changeWindow("enviFaceWindow"); }
void environment::move_screen() { Shell::get()->changeWindow("enviScreenWindow"); }
void environment::move_sound() { Shell::get()->changeWindow("enviSoundWindow"); }
void environment::homeButtonTouch() { Shell::get()->changeWindow("stayWindow"); }
void environment::prevButtonTouch() { Shell::get()->changeWindow("ktrMenuWindow"); }

// Not offered on this menu; the setup menu's reboot row asks the same way.
void environment::run_reboot() {
    if (ask(this, text("ListItem_WantRestartDevice")))
        Shell::get()->SendCommand(MQ_GUI_SET_RESET, 0, 0, 0, nullptr);
}
