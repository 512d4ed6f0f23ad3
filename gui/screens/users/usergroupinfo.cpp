#include "usergroupinfo.h"

#include <QLabel>

#include "mainwindow.h"
#include "restclass.h"
#include "restparams.h"
#include "screennote.h"
#include "term/codes.h"

UserGroupInfo::UserGroupInfo(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    QLabel *placeholder = new QLabel(title, this);
    placeholder->setObjectName("placeholder");
    placeholder->setGeometry(0, 40, 480, 60);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setStyleSheet("color : #8b98ab;");
}

void UserGroupInfo::UpdateUserCount(char *counters) {
    (void)counters;
    SCREEN_NOTE(QString("UpdateUserCount()"));
}

void UserGroupInfo::ShowAllDeleteResult(unsigned char result, unsigned char p2, char *data) {
    (void)data;
    SCREEN_NOTE(QString("ShowAllDeleteResult(%1,%2)").arg(result).arg(p2));
}

// which: term_main's group (0 general, 4 face only, 1 administrators, 3 all);
// type: the management server's deletion type.
void UserGroupInfo::deleteGroup(uint8_t which, const char *type) {
    MainWindow::getMainWindow()->SendCommand(MQ_GUI_USER_DELETE_ALL, which, 0);
    FR36_Parameter rec;
    rec.field[0] = type;
    rec.field[1] = "";
    RestClass::SendCommand(9, QVariant::fromValue(rec));
}

void UserGroupInfo::deleteGeneralUsers() { deleteGroup(0, "1"); }
void UserGroupInfo::deleteFaceOnlyUsers() { deleteGroup(4, "2"); }
void UserGroupInfo::deleteAdminUsers() { deleteGroup(1, "3"); }
void UserGroupInfo::deleteAllUsers() { deleteGroup(3, "4"); }
