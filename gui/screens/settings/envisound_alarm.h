// The screen "enviSound_Alarm": the alarm sound (snapshot byte 134, 1-3 the
// sounds 205-207). No visible control opens it.
#pragma once
#include <QString>

#include "envisound_choice.h"

class EnviSound_Alarm : public EnviSoundChoice {
    Q_OBJECT
  public:
    EnviSound_Alarm(QWidget *parent, QString title);
};
