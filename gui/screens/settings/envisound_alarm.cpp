#include "envisound_alarm.h"

EnviSound_Alarm::EnviSound_Alarm(QWidget *parent, QString title)
    : EnviSoundChoice(parent, title, {134, 1, 1, "Button_AlarmSound", {"Button_No1", "Button_No2", "Button_No3"}, false}) {}
