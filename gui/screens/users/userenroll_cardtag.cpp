#include "userenroll_cardtag.h"

#include <QLabel>

#include "dialogform.h"
#include "mainwindow.h"
#include "pmapi.h"
#include "term/codes.h"
#include "screennote.h"


UserEnroll_CardTag::UserEnroll_CardTag(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    QLabel *placeholder = new QLabel(title, this);
    placeholder->setObjectName("placeholder");
    placeholder->setGeometry(0, 40, 480, 60);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setStyleSheet("color : #8b98ab;");
}

// The card was read: a card-only user is saved at once; a user who also
// enrols a face goes on to the face step with the light and camera on.
void UserEnroll_CardTag::cardTagOK() {
    SCREEN_NOTE(QString("cardTagOK()"));
    MainWindow *mw = MainWindow::getMainWindow();
    uint8_t user[GuiRec::REC_USER_SIZE];
    mw->GetGuiUser(user);
    uint8_t method = user[GuiRec::USER_METHOD];
    if (method == 0) {
        mw->SendCommand(MQ_GUI_USER_REGIST_SAVE, 0, 0, sizeof user, reinterpret_cast<const char *>(user));
    } else if (method == 2 || method == 3) {
        if (mw->enrollFromLive)
            mw->PlaySound(6);
        mw->SendCommand(MQ_GUI_LED_ONOFF, 2, 0);
        mw->SendCommand(MQ_GUI_CAMERA_ONOFF, 1, 1);
    }
}

void UserEnroll_CardTag::RegCardError(int code) {
    SCREEN_NOTE(QString("RegCardError(%1)").arg(code));
    if (code != 1)
        return;
    MainWindow *mw = MainWindow::getMainWindow();
    DialogForm *popup = new DialogForm(this, 10000);
    popup->setButtonType(DialogForm::ButtonType(DialogForm::ButtonConfirm));
    Pm::setText(popup->infoText, mw->getScript("Info_CardAlreadyRegistered"));
    // Shown without a nested loop: the answer came from inside the link reader.
    connect(popup, &QDialog::accepted, this, [] {
        MainWindow *m = MainWindow::getMainWindow();
        m->changeWindow(m->enrollFromLive ? "stayWindow" : "userMenuWindow");
    });
    popup->setModal(true);
    popup->show();
}

void UserEnroll_CardTag::RegProcessRestartAsk(unsigned char result) {
    SCREEN_NOTE(QString("RegProcessRestartAsk(%1)").arg(result));
}

void UserEnroll_CardTag::SetCardResult(unsigned char result, unsigned char p2, char *card) {
    (void)card;
    SCREEN_NOTE(QString("SetCardResult(%1,%2)").arg(result).arg(p2));
    if (result != 0)
        return;
    MainWindow *mw = MainWindow::getMainWindow();
    uint8_t user[GuiRec::REC_USER_SIZE];
    mw->GetGuiUser(user);
    mw->SendCommand(MQ_GUI_USER_CHANGE_SAVE, 0, 0, sizeof user, reinterpret_cast<const char *>(user));
}
