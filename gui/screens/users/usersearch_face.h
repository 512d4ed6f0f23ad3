// The screen "userSearch_faceWindow".
#pragma once
#include <QString>

#include "windowform.h"

class UserSearch_Face : public WindowForm {
    Q_OBJECT
  public:
    UserSearch_Face(QWidget *parent, QString title);
};
