#include "envifacerecog.h"

#include <QVBoxLayout>

#include "combobox.h"
#include "menubuttondepth3.h"
#include "scrollmenuform.h"
#include "settingskit.h"
#include "settingspayload.h"
#include "shell.h"
#include "term/codes.h"
#include "textedit.h"
#include "togglebutton.h"
#include "topdepth_3depth.h"
#include "topmenu.h"

using namespace SettingsKit;
using namespace SettingsPayload::Menu;

static const char *const kRowKeys[5] = {"Button_SavePicture", "Button_SecurityLevel", "Button_SecurityValue",
                                        "Button_Thumbnail", "Button_failImageSave"};

EnviFaceRecog::EnviFaceRecog(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    memset(menu, 0, sizeof menu);
    TopMenu *top = topMenu(this);
    connect(top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
    connect(top, SIGNAL(rightButtonTouch()), this, SLOT(homeButtonTouch()));
    bar = saveBar(this, SLOT(saveButtonTouch()));
    QVBoxLayout *layout;
    scrollList(this, &layout);
    photo = control<ComboBox>("photo", 212, 56);
    level = control<ComboBox>("level", 212, 56);
    threshold = control<TextEdit>("threshold", 212, 56);
    threshold->setMaxLength(3);
    thumbnail = control<ToggleButton>("thumbnail", 212, 60);
    failPhoto = control<ComboBox>("failPhoto", 212, 56);
    QWidget *controls[5] = {photo, level, threshold, thumbnail, failPhoto};
    const char *names[5] = {"photoRow", "levelRow", "thresholdRow", "thumbnailRow", "failPhotoRow"};
    for (int i = 0; i < 5; i++) {
        rows[i] = row(layout, names[i], {controls[i]});
        rows[i]->setFixedHeight(106);
    }
    (new KeypadFocus(this, false))->watch(threshold);
    connect(photo, SIGNAL(currentIndexChanged(int)), this, SLOT(imageSaveToggle(int)));
    connect(level, SIGNAL(currentIndexChanged(int)), this, SLOT(securityLvToggle(int)));
    connect(thumbnail, SIGNAL(valueChanged(int)), this, SLOT(thumbnailToggle(int)));
    connect(failPhoto, SIGNAL(currentIndexChanged(int)), this, SLOT(failImageSave(int)));
    screenPopup = new ScreenPopup(this);
}

void EnviFaceRecog::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    mw->GetGuiMenu(menu);
    setText(bar->label, "TopDepthTitle_FaceAuthSetting");
    setText(bar->ic1_title, "TopMenu_Save");
    for (int i = 0; i < 5; i++)
        setText(rows[i]->title, kRowKeys[i]);
    thumbnail->setLeftText(text("Toggle_On"));
    thumbnail->setRightText(text("Toggle_Off"));
    fill(photo, {"ListItem_Always_Saved", "ListItem_NotSaved"});
    fill(level, {"ListItem_Normal", "ListItem_Safe", "ListItem_Safest"});
    fill(failPhoto, {"ListItem_DoNotUse", "ListItem_3Sec", "ListItem_4Sec", "ListItem_5Sec", "ListItem_6Sec",
                     "ListItem_7Sec", "ListItem_8Sec", "ListItem_9Sec", "ListItem_10Sec"});
    // An index outside a list leaves it with no item chosen.
    photo->setCurrentIndex(menu[FACE] - 2 < photo->count() ? menu[FACE] - 2 : -1);
    level->setCurrentIndex(menu[FACE + 1] < level->count() ? menu[FACE + 1] : -1);
    thumbnail->setPressedButton(menu[FACE + 2]);
    failPhoto->setCurrentIndex(menu[FACE + 4] < failPhoto->count() ? menu[FACE + 4] : -1);
    photoSel = menu[FACE] - 2;
    levelSel = menu[FACE + 1];
    failSel = menu[FACE + 4];
    threshold->setText(QString::number(menu[FACE + 3]));
}

void EnviFaceRecog::imageSaveToggle(int i) {
    if (i != -1)
        photoSel = i;
}
void EnviFaceRecog::securityLvToggle(int i) {
    if (i != -1)
        levelSel = i;
}
void EnviFaceRecog::failImageSave(int i) {
    if (i != -1)
        failSel = i;
}
void EnviFaceRecog::thumbnailToggle(int v) {
    if (v != -1)
        menu[FACE + 2] = (uint8_t)v;
}

void EnviFaceRecog::prevButtonTouch() { Shell::get()->changeWindow("enviWindow"); }
void EnviFaceRecog::homeButtonTouch() { Shell::get()->changeWindow("stayWindow"); }

void EnviFaceRecog::saveButtonTouch() {
    // The threshold is one byte: a larger number is refused, not cut.
    int value = threshold->text().toInt();
    if (value < 0 || value > 255) {
        ShowPopup(3, 3);
        return;
    }
    Shell *mw = Shell::get();
    menu[FACE + 1] = (uint8_t)levelSel;
    menu[FACE + 4] = (uint8_t)failSel;
    menu[FACE] = (uint8_t)(photoSel + 2);
    menu[FACE + 3] = (uint8_t)value;
    mw->SetGuiMenu(menu);
    QByteArray p = SettingsPayload::face(menu);
    mw->SendCommand(MQ_GUI_SET_FACE, 1, 0, (uint16_t)p.size(), p.constData());
    ShowPopup(1, 3);
}

void EnviFaceRecog::setSettingResult(unsigned char result) {
    if (result != 0)
        return;
    ClosePopup();
    ShowPopup(2, 3);
}

void EnviFaceRecog::ShowPopup(int kind, int seconds) { showSettingsPopup(screenPopup, kind, seconds); }
void EnviFaceRecog::ClosePopup() { screenPopup->close(); }
void EnviFaceRecog::PopupTimeout() { ClosePopup(); }
