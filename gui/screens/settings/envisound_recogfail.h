// The screen "enviSound_RecogFail": the authentication-failure sound
// (snapshot byte 135: 0 none, 1-3 the sounds 203-205).
#pragma once
#include <QString>

#include "envisound_choice.h"

class EnviSound_RecogFail : public EnviSoundChoice {
    Q_OBJECT
  public:
    EnviSound_RecogFail(QWidget *parent, QString title);
};
