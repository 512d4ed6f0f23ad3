#include "envisound_alarm.h"

#include "settingspayload.h"

// Row i stores i + 1; the sound test plays 205 + i.
EnviSound_Alarm::EnviSound_Alarm(QWidget *parent, QString title)
    : EnviSoundChoice(parent, title,
                      {SettingsPayload::Menu::SOUND + 1, 1, 1, "Button_AlarmSound",
                       {"Button_No1", "Button_No2", "Button_No3"}, false}) {}
