// The screen "usbUploadFileSelector": browses the stick's export folder and
// sends the chosen folder (or, for the card key, file) to term_main.
#pragma once
#include <QFileInfo>
#include <QList>
#include <QString>

#include "windowform.h"

class QVBoxLayout;
class ScrollMenuForm;
class TopDepth_3depth;
class TopMenu;

class UsbUploadFileSelecter : public WindowForm {
    Q_OBJECT
  public:
    UsbUploadFileSelecter(QWidget *parent, QString title);
    void setCaller(QString caller);
    void updateFileList(QString path);
    void clearFileList();
    QString getCaller() const { return caller; }
    QString getPath() const { return shownPath; }

  public slots:
    void updatePath();
    void prevButtonTouch();
    void homeButtonTouch();
    void selectedOK();
    void selectedRemove();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    // Sends cmd/p1 with the board path as its payload, or refuses a path that
    // term_main could not take whole (over 127 bytes, or not Latin-1).
    bool sendPath(uint16_t cmd, uint8_t p1, const QString &path);

    TopMenu *top;
    TopDepth_3depth *topDepth;
    ScrollMenuForm *list;
    QVBoxLayout *rows;
    QList<QFileInfo> entries;
    QString caller;
    // Board paths ("/mnt/usb/KTR01/..."): shown, kept and sent as such; the
    // host file system is read through boardPath().
    QString shownPath;
};
