// The screen "info_readerWindow".
#pragma once
#include <QString>

#include "windowform.h"

class Info_ReaderWindow : public WindowForm {
    Q_OBJECT
  public:
    Info_ReaderWindow(QWidget *parent, QString title);
};
