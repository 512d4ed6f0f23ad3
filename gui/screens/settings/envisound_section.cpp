#include "envisound_section.h"

#include "settingskit.h"
#include "settingspayload.h"
#include "shell.h"
#include "term/codes.h"
#include "topmenu.h"

EnviSoundSection::EnviSoundSection(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    memset(menu, 0, sizeof menu);
    screenPopup = new SettingsKit::ScreenPopup(this);
}

QVBoxLayout *EnviSoundSection::buildBars() {
    TopMenu *top = SettingsKit::topMenu(this);
    connect(top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
    connect(top, SIGNAL(rightButtonTouch()), this, SLOT(homeButtonTouch()));
    bar = SettingsKit::saveBar(this, SLOT(saveButtonTouch()));
    QVBoxLayout *rows;
    SettingsKit::scrollList(this, &rows);
    return rows;
}

void EnviSoundSection::saveSection() {
    Shell *mw = Shell::get();
    mw->SetGuiMenu(menu);
    QByteArray p = SettingsPayload::sound(menu);
    mw->SendCommand(MQ_GUI_SET_SOUND, 1, 0, (uint16_t)p.size(), p.constData());
    ShowPopup(1, 3);
}

void EnviSoundSection::SetSettingResult(unsigned char result) {
    if (result != 0)
        return;
    ClosePopup();
    ShowPopup(2, 3);
}

void EnviSoundSection::ShowPopup(int kind, int seconds) {
    SettingsKit::showSettingsPopup(screenPopup, kind == 1 || kind == 2 ? kind : 0, seconds);
}
void EnviSoundSection::ClosePopup() { screenPopup->close(); }
void EnviSoundSection::PopupTimeout() { ClosePopup(); }
