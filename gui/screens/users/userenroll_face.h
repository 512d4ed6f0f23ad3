// The screen "userEnroll_FaceWindow".
#pragma once
#include <QLabel>
#include <QString>
#include <QRect>

#include "windowform.h"

class UserEnroll_Face : public WindowForm {
    Q_OBJECT
  public:
    UserEnroll_Face(QWidget *parent, QString title);
    void enrollResult(unsigned char step, int length, char *data);
    void enrollPercent(int percent);
    void setTrackingBox(QRect box);

    QString lastCall;
    QLabel *progressLabel;
};
