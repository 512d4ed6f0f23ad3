#include "usersearch_userinfo.h"

#include <QLabel>

#include "guirecords.h"
#include "mainwindow.h"
#include "screennote.h"
#include "userenroll_qualification.h"

UserSearch_userInfo::UserSearch_userInfo(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    QLabel *placeholder = new QLabel(title, this);
    placeholder->setObjectName("placeholder");
    placeholder->setGeometry(0, 40, 480, 60);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setStyleSheet("color : #8b98ab;");
    userIdLabel = new QLabel(this);
    userIdLabel->setObjectName("userIdLabel");
    userIdLabel->setGeometry(40, 140, 400, 60);
    userIdLabel->setTextFormat(Qt::PlainText);
    userIdLabel->setStyleSheet("color : #ffffff;");
}

void UserSearch_userInfo::GetUserInfo(unsigned char p1, unsigned char result, int length, char *record) {
    SCREEN_NOTE(QString("GetUserInfo(%1,%2,%3)").arg(p1).arg(result).arg(length));
    if (result != 0 || !record || length < GuiRec::USER_UID + 16)
        return;
    QByteArray uid = GuiRec::fieldBytes(reinterpret_cast<const uint8_t *>(record), GuiRec::USER_UID, 16);
    userIdLabel->setText(QString::fromLatin1(uid).left(13));
}

void UserSearch_userInfo::GetUserDelInfo(unsigned char p1, unsigned char result, int length, char *record) {
    (void)record;
    SCREEN_NOTE(QString("GetUserDelInfo(%1,%2,%3)").arg(p1).arg(result).arg(length));
}

void UserSearch_userInfo::ShowDeleteResult(unsigned char result) {
    SCREEN_NOTE(QString("ShowDeleteResult(%1)").arg(result));
    // Deleted: the details of the user are gone with it.
    if (result != 1)
        userIdLabel->clear();
}

void UserSearch_userInfo::ShowUserChangeResult(unsigned char result) {
    SCREEN_NOTE(QString("ShowUserChangeResult(%1)").arg(result));
}

void UserSearch_userInfo::moveEnrollMode(unsigned char method) {
    MainWindow *mw = MainWindow::getMainWindow();
    mw->changeWindow("userEnroll_qualWindow");
    if (auto *q = qobject_cast<UserEnroll_Qualification *>(mw->getActivateWindowForm()))
        q->setEnrollMode(method);
}
