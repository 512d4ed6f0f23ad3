#include "envisound_recogfail.h"

#include "settingspayload.h"

// Row i stores i; the sound test plays 202 + i, nothing for row 0.
EnviSound_RecogFail::EnviSound_RecogFail(QWidget *parent, QString title)
    : EnviSoundChoice(parent, title,
                      {SettingsPayload::Menu::SOUND + 2, 0, 2, "Button_AuthFailure",
                       {"ListItem_DoNotUse", "Button_No1", "Button_No2", "Button_No3"}, true}) {}
