// The recognition result screen "recognizeWindow": the user, the photo and the
// in/out/break/return buttons.
#pragma once
#include <QLabel>
#include <QString>
#include <QTimer>

#include "windowform.h"

enum EVENT_TYPE { EVENT_NONE = 0 };

class RecognizeWindow : public WindowForm {
    Q_OBJECT
  public:
    RecognizeWindow(QWidget *parent, QString title);
    void timerReset(int seconds);
    void selectMenu(int menu);
    void setUserID(QString text);
    void setThumbnail(int mode, QString path);
    void showPage();
    void showConfirmMode(EVENT_TYPE) {}
    void showConfirmModeDate(QString, QString) {}

    QString userText() const { return userIdText; }
    QString thumbnailPath() const { return photoPath; }
    int menuVariant() const { return menu; }

  public slots:
    void returnTimeout();

  private:
    QLabel *titleLabel;
    QLabel *photo;
    QLabel *userLabel;
    QLabel *buttons[4];
    QTimer returnTimer;
    QString userIdText;
    QString photoPath;
    int menu = 0;
};
