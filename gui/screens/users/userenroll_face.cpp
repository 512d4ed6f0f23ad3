#include "userenroll_face.h"

#include <string.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "boardpath.h"
#include "dialogform.h"
#include "enrollsteps.h"
#include "guilog.h"
#include "mainbutton.h"
#include "pmapi.h"
#include "screennote.h"
#include "shell.h"
#include "term/codes.h"
#include "topmenu.h"

using namespace GuiRec;

// The finished result carries the face data (the photo name first) in its
// bytes 40 to 103; a face found already enrolled carries the owner's id at 104.
static const int kResultFace = 40, kResultFaceLen = 64, kResultId = 104, kResultIdLen = 32;

UserEnroll_Face::UserEnroll_Face(QWidget *parent, QString title) : WindowForm(parent, title) {
    setObjectName("UserEnroll_Face");
    setWindowTitle("Form");
    setGeometry(0, 0, 480, 800);
    body = new QWidget(this);
    body->setObjectName("body");
    body->setGeometry(0, 0, 480, 800);
    center = new QWidget(body);
    center->setObjectName("center");
    center->setGeometry(0, 0, 480, 800);
    center->setStyleSheet("#info_layout{background : #172031;}#progress_layout{background : #172031;}");
    cam_layout = new QWidget(center);
    cam_layout->setObjectName("cam_layout");
    cam_layout->setGeometry(0, 100, 480, 700);
    cam_layout->setAttribute(Qt::WA_StyledBackground, true);
    cam_layout->setStyleSheet("background-color: rgb(255, 0, 255);");
    trackingBox = new QLabel(cam_layout);
    trackingBox->setObjectName("trackingBox");
    trackingBox->setGeometry(0, 0, 56, 12);
    trackingBox->setStyleSheet("border : 3px solid lightgreen;");
    progress_layout = new QWidget(center);
    progress_layout->setObjectName("progress_layout");
    progress_layout->setGeometry(0, 710, 480, 90);
    progress_layout->setAttribute(Qt::WA_StyledBackground, true);
    percent = new QLabel(progress_layout);
    percent->setObjectName("percent");
    percent->setGeometry(309, 0, 151, 80);
    QFont pf("AcadEref");
    pf.setPointSize(47);
    percent->setFont(pf);
    percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    percent->setText("0%");
    percent->setStyleSheet("color : #ffffff;");
    face_guide = new QLabel(center);
    face_guide->setObjectName("face_guide");
    face_guide->setGeometry(0, 100, 480, 700);
    face_guide->setScaledContents(true);
    face_guide->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    face_guide->setPixmap(QPixmap(boardPath("/usr/img/ktr/resources/headguide_bracket.png")));
    trackingHelpLay = new QWidget(center);
    trackingHelpLay->setObjectName("trackingHelpLay");
    trackingHelpLay->setGeometry(67, 575, 346, 90);
    trackingHelpLay->setAttribute(Qt::WA_StyledBackground, true);
    trackingHelpLay->setStyleSheet(QString("QWidget#trackingHelpLay{background-image: url(%1)}")
                                       .arg(boardPath("/ktr1/image/tracking_help.png")));
    QHBoxLayout *hl = new QHBoxLayout(trackingHelpLay);
    hl->addStretch();
    trackingHelp = new QLabel(trackingHelpLay);
    trackingHelp->setObjectName("trackingHelp");
    trackingHelp->setAlignment(Qt::AlignCenter);
    trackingHelp->setStyleSheet("color : #ffffff;");
    hl->addWidget(trackingHelp);
    hl->addStretch();
    glasses_guide = new QWidget(center);
    glasses_guide->setObjectName("glasses_guide");
    glasses_guide->setGeometry(0, 100, 480, 700);
    glasses_guide->setAttribute(Qt::WA_StyledBackground, true);
    glasses_guide->setStyleSheet("#glasses_guide{background-color: #000000;}");
    QVBoxLayout *gv = new QVBoxLayout(glasses_guide);
    gv->setSpacing(0);
    gv->setContentsMargins(0, 0, 0, 0);
    glasses_info = new QLabel(glasses_guide);
    glasses_info->setObjectName("glasses_info");
    glasses_info->setFixedHeight(200);
    glasses_info->setMargin(30);
    glasses_info->setAlignment(Qt::AlignCenter);
    glasses_info->setWordWrap(true);
    glasses_info->setStyleSheet("color : #ffffff;");
    gv->addWidget(glasses_info);
    QWidget *movieBox = new QWidget(glasses_guide);
    movieBox->setMinimumHeight(400);
    QHBoxLayout *mh = new QHBoxLayout(movieBox);
    mh->setContentsMargins(0, 0, 0, 0);
    glasses_movie = new QLabel(movieBox);
    glasses_movie->setObjectName("glasses_movie");
    glasses_movie->setFixedSize(312, 400);
    glasses_movie->setScaledContents(true);
    mh->addWidget(glasses_movie);
    gv->addWidget(movieBox);
    QWidget *widget_2 = new QWidget(glasses_guide);
    widget_2->setObjectName("widget_2");
    QHBoxLayout *bh = new QHBoxLayout(widget_2);
    bh->setContentsMargins(21, 0, 21, 22);
    start_button = new MainButton(widget_2);
    start_button->setObjectName("start_button");
    start_button->setMinimumHeight(80);
    start_button->setVisibleIcon(false);
    start_button->setNormalStyleSheet(
        QString("#body{background-image: url(%1);}#title{color : #47e6ff;}").arg(boardPath("/ktr1/image/capture_start.png")));
    start_button->setPressStyleSheet(
        QString("#body{background-image: url(%1);}#title{color : #47e6ff;}").arg(boardPath("/ktr1/image/capture_start_press.png")));
    start_button->setDisableStyleSheet(
        "#body{border : 3px solid #1d2638; border-radius: 15px; background : #000000;} #title{color : gray;}");
    bh->addWidget(start_button);
    gv->addWidget(widget_2);
    top = new TopMenu(this);
    top->setObjectName("top");
    top->setGeometry(0, 0, 480, 100);
    top->setStyleSheet("#body{background : rgba(0,0,0,70);}.QLabel{color : #ffffff;}");
    setTopMenu();
    inactivityTimer.setSingleShot(true);
    boxTimer.setSingleShot(true);
    saveAnswer.setSingleShot(true);
    saveAnswer.setInterval(Enrol::kSaveAnswerMs);
    connect(&inactivityTimer, SIGNAL(timeout()), this, SLOT(enrollFail()));
    connect(&boxTimer, SIGNAL(timeout()), this, SLOT(trackingBoxHide()));
    connect(&saveAnswer, &QTimer::timeout, this, [this] { saveResult(1); });
    connect(start_button, SIGNAL(selected()), this, SLOT(enrollStart()));
}

void UserEnroll_Face::setTopMenu() {
    top->setLeftButtonImage(boardPath("/ktr1/image/left_arrow.png"));
    top->setLeftButtonVisible(true);
    connect(top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
}

void UserEnroll_Face::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    leaving = false;
    glasses_guide->show();
    capturing = false;
    setPercent(0);
    progress_layout->hide();
    setEnrollState(0);
    mw->SendCommand(MQ_GUI_ENROLL_FACE_MODE, 1, 0);
    mw->GetGuiMenu(menu);
    mw->GetGuiUser(user);
    top->setTopInfo(menu[MENU_TOP_INFO]);
    Pm::setText(start_button->title, mw->getScript("Button_StartTakingPicture"));
    enrollPass = 0;
    mw->ResetMenuTimer(0);
    face_guide->show();
    trackingBox->hide();
    trackingHelpLay->hide();
    if (mw->kioskEnrollMode)
        QTimer::singleShot(100, this, SLOT(enrollStart()));
}

void UserEnroll_Face::hideEvent(QHideEvent *event) {
    WindowForm::hideEvent(event);
    Shell *mw = Shell::get();
    if (!mw)
        return;
    mw->SendCommand(MQ_GUI_LED_ONOFF, 0, 0);
    mw->SendCommand(MQ_GUI_CAMERA_ONOFF, 0, 0);
    mw->SendCommand(MQ_GUI_FACE_STOP, 0, 0);
    inactivityTimer.stop();
    boxTimer.stop();
    saveAnswer.stop();
    mw->SendCommand(MQ_GUI_ENROLL_FACE_MODE, 0, 0);
    mw->kioskEnrollMode = false;
}

void UserEnroll_Face::enrollStart() {
    if (!isVisible())
        return;
    setEnrollState(1);
    memcpy(sendRecord, user, sizeof sendRecord);
    Shell *mw = Shell::get();
    if (enrollPass == 0) {
        enrollPass = 2;
        mw->SendCommand(MQ_GUI_USER_REGIST_FACE_START, 0, 0, sizeof sendRecord, reinterpret_cast<const char *>(sendRecord));
    } else if (enrollPass == 1) {
        enrollPass = 3;
        mw->SendCommand(MQ_GUI_USER_REGIST_FACE_START, 1, 0, sizeof sendRecord, reinterpret_cast<const char *>(sendRecord));
    }
    mw->StopMenuTimer();
    inactivityTimer.start(20000);
}

void UserEnroll_Face::setTrackingBox(QRect box) {
    Shell *mw = Shell::get();
    trackingBox->setGeometry(box);
    trackingBox->raise();
    trackingBox->show();
    int width = box.right() - box.left() + 1;
    const char *key = nullptr;
    if (width > 250)
        key = "Info_PleaseRegisterToBackwardFace";  // too close
    else if (width < 200)
        key = "Info_PleaseRegisterToForwardFace";  // too far
    else
        trackingHelpLay->hide();
    if (key) {
        Pm::setText(trackingHelp, mw->getScript(key));
        if (capturing) {
            trackingHelpLay->raise();
            trackingHelp->raise();
            trackingHelpLay->show();
        }
    }
    boxTimer.start(500);
}

void UserEnroll_Face::trackingBoxHide() {
    trackingBox->hide();
    trackingHelpLay->hide();
}

void UserEnroll_Face::enrollPercent(int step) { setPercent(step); }

void UserEnroll_Face::setPercent(int step) {
    Shell *mw = Shell::get();
    progress_layout->show();
    progress_layout->raise();
    int value = step <= 99 ? 20 * step : 100;
    ScriptHandler::Script s = mw->getScript("Arg_Percent");
    Pm::setText(percent, s);
    percent->setTextFormat(Qt::PlainText);
    // Without its text the number still shows.
    percent->setText((s.script.contains("%1") ? s.script : QString("%1%")).arg(value));
    progress_layout->setStyleSheet(QString("#progress_layout{background-image: url(%1);}")
                                       .arg(boardPath(QString("/ktr1/image/percent_%1.png").arg(value))));
    inactivityTimer.start(20000);
    if (step >= 1 && step <= 4 && enrollState == 1)
        mw->SendCommand(MQ_GUI_FACE_ENROLL_STEP, (uint8_t)step, 0);
}

void UserEnroll_Face::playGuide(const char *file) {
    guideMovie = new QMovie(boardPath(file), QByteArray(), glasses_movie);
    glasses_movie->setMovie(guideMovie);
    guideMovie->start();
}

void UserEnroll_Face::setEnrollState(int state) {
    Shell *mw = Shell::get();
    mw->GetGuiMenu(menu);
    if (guideMovie) {
        guideMovie->stop();
        if (state == 0 || state == 3) {
            glasses_movie->setMovie(nullptr);
            delete guideMovie;
        }
    }
    switch (state) {
    case 0:
        enrollState = 0;
        cam_layout->show();
        cam_layout->setStyleSheet("#cam_layout{background : #ff00ff;}");
        Pm::setText(glasses_info, mw->getScript("Info_PleaseRegisterToNoWearingGlasses"));
        playGuide("/ktr1/image/noglasses.gif");
        break;
    case 1:
        enrollState = 1;
        glasses_guide->hide();
        capturing = true;
        progress_layout->show();
        break;
    case 2:
        enrollState = 2;
        cam_layout->show();
        Pm::setText(glasses_info, mw->getScript("Info_PleaseTryAgain"));
        progress_layout->hide();
        break;
    case 3:
        enrollState = 3;
        cam_layout->show();
        cam_layout->setStyleSheet("#cam_layout{background : #ff00ff;}");
        Pm::setText(glasses_info, mw->getScript("Info_PleaseRegisterToWearingGlasses"));
        playGuide("/ktr1/image/glasses.gif");
        progress_layout->hide();
        break;
    default:
        break;
    }
}

void UserEnroll_Face::enrollResult(unsigned char kind, int length, char *data) {
    SCREEN_NOTE(QString("enrollResult(%1,%2)").arg(kind).arg(length));
    Shell *mw = Shell::get();
    switch (kind) {
    case 3: {
        if (user[USER_GLASSES] != 0 && enrollPass == 2) {
            // The same face once more, with glasses on.
            glasses_guide->show();
            capturing = false;
            setPercent(0);
            progress_layout->hide();
            setEnrollState(3);
            enrollPass = 1;
            return;
        }
        if (enrollPass != 2 && enrollPass != 3)
            return;
        memset(sendRecord, 0, sizeof sendRecord);
        // A short result still saves the user: what arrived of the image
        // name area is taken, never more than the payload holds.
        if (data && length > kResultFace)
            memcpy(user + 38, data + kResultFace, qMin(kResultFaceLen, length - kResultFace));
        else
            GUI_LOG("finished face enrolment of %d bytes: no image name", length);
        mw->PlaySound(5);
        memcpy(sendRecord, user, sizeof sendRecord);
        mw->SendCommand(MQ_GUI_USER_REGIST_SAVE, 0, 0, sizeof sendRecord, reinterpret_cast<const char *>(sendRecord));
        mw->SendCommand(MQ_GUI_FACE_ENROLL_COMPLETE, 0, 0);
        // The user waits on term_main now, not the other way round.
        inactivityTimer.stop();
        saveAnswer.start();
        return;
    }
    case 4: {
        mw->PlaySound(8);
        QByteArray id;
        if (data && length > kResultId)
            id = GuiRec::fieldBytes(reinterpret_cast<const uint8_t *>(data), kResultId,
                                    qMin(kResultIdLen, length - kResultId));
        DialogForm *popup = Enrol::popup(nullptr, 10000, DialogForm::ButtonConfirm, false);
        Pm::setText(popup->infoText, mw->getScript("Dialog_FaceIsAlreadyRegisteredForId"));
        QString owner = QString::fromLatin1(id).toHtmlEscaped();
        QString text = popup->infoText->text();
        popup->infoText->setText(text.contains("%1") ? text.arg(owner) : text + "<br>" + owner);
        connect(popup, &QDialog::accepted, this, [this] { Enrol::exitRuleR(menu); });
        popup->setModal(true);
        popup->show();
        return;
    }
    case 12:
    case 13:
    case 14: {
        const char *key = kind == 12 ? "Dialog_RegFaceFailed_12"
                          : kind == 13 ? "Dialog_RegFaceFailed_UpToAdmin5"
                                       : "Dialog_RegFaceFailed_14";
        DialogForm *popup = Enrol::popup(key, 3000, DialogForm::ButtonConfirm, false);
        popup->setModal(true);
        popup->show();
        return;
    }
    case 15: {
        DialogForm *popup =
            Enrol::popup("Dialog_CustomerNumberIsAlreadyRegistered", 3000, DialogForm::ButtonConfirm, false);
        connect(popup, &QDialog::finished, this, [this] { Enrol::exitRuleR(menu); });
        popup->setModal(true);
        popup->show();
        return;
    }
    default:
        GUI_LOG("face enrolment result of kind %d ignored", kind);
        return;
    }
}

void UserEnroll_Face::saveResult(unsigned char result) {
    SCREEN_NOTE(QString("saveResult(%1)").arg(result));
    if (!saveAnswer.isActive()) {
        GUI_LOG("save answer %d without a save", result);
        return;
    }
    saveAnswer.stop();
    Shell *mw = Shell::get();
    if (result != 0) {
        Enrol::saveRefused(result);
        if (mw->kioskEnrollMode)
            mw->changeWindow("stayWindow");
        else
            Enrol::exitRuleR(menu);
        return;
    }
    if (mw->kioskEnrollMode) {
        DialogForm *popup = Enrol::popup(nullptr, 5000, 0, false);
        popup->setInfoText("처리중입니다");
        popup->show();
        inactivityTimer.stop();
        QTimer::singleShot(5000, this, SLOT(enrollCompleted()));
    } else {
        mw->StopMenuTimer();
        DialogForm *popup = Enrol::popup("Dialog_RegFaceComplete", 5000, DialogForm::ButtonConfirm, false);
        connect(popup, &QDialog::accepted, this, [this] { Enrol::exitRuleR(menu); });
        connect(popup, &QDialog::rejected, this, [] { Shell::get()->changeWindow("stayWindow"); });
        popup->setModal(true);
        popup->show();
    }
    // The first administrator is enrolled: there is one now.
    if (user[USER_LEVEL] == 1 && menu[MENU_ADMIN_STATE] == 1) {
        menu[MENU_ADMIN_STATE] = 2;
        mw->SetGuiMenu(menu);
    }
}

void UserEnroll_Face::enrollFail() {
    DialogForm *popup = Enrol::popup("Dialog_RegFaceFailed", 5000,
                                     DialogForm::ButtonConfirm | DialogForm::ButtonCancel, false);
    connect(popup, &QDialog::accepted, this, [this] { inactivityTimer.start(20000); });
    connect(popup, &QDialog::rejected, this, [this] { homeButtonTouch(); });
    popup->setModal(true);
    popup->show();
}

void UserEnroll_Face::enrollCompleted() {
    if (isVisible())
        Shell::get()->changeWindow("stayWindow");
}

// The face daemon gets a second to stop before the standby screen turns the
// camera off again.
void UserEnroll_Face::cancelAndStandBy() {
    if (leaving)
        return;
    leaving = true;
    Shell::get()->SendCommand(MQ_GUI_FACE_ENROLL_CANCEL, user[USER_METHOD], 0);
    QTimer::singleShot(1000, this, [this] {
        if (isVisible())
            Shell::get()->changeWindow("stayWindow");
    });
}

void UserEnroll_Face::prevButtonTouch() {
    Shell *mw = Shell::get();
    if (leaving)
        return;
    if (mw->kioskEnrollMode)
        return cancelAndStandBy();
    if (menu[MENU_REGIST_MODE] == 0 && mw->enrollFromLive) {
        if (menu[MENU_AUTO_ID] == 0)
            return cancelAndStandBy();
        mw->changeWindow("userEnroll_IDWindow");
    } else {
        uint8_t method = user[USER_METHOD];
        if (method == 2 || method == 3)
            mw->changeWindow("userEnroll_qualWindow");
        else if (method == 1 || method == 4)
            mw->changeWindow("userEnroll_IDWindow");
    }
    mw->SendCommand(MQ_GUI_FACE_ENROLL_CANCEL, user[USER_METHOD], 0);
}

void UserEnroll_Face::homeButtonTouch() {
    Shell *mw = Shell::get();
    if (leaving)
        return;
    if (mw->kioskEnrollMode || menu[MENU_REGIST_MODE] != 0 || !mw->enrollFromLive || menu[MENU_AUTO_ID] == 0)
        return cancelAndStandBy();
    mw->changeWindow("userEnroll_IDWindow");
    mw->SendCommand(MQ_GUI_FACE_ENROLL_CANCEL, user[USER_METHOD], 0);
}

void UserEnroll_Face::cancelButtonTouch() {
    setEnrollState(2);
    Shell *mw = Shell::get();
    mw->changeWindow("userEnroll_qualWindow");
    mw->SendCommand(MQ_GUI_FACE_ENROLL_CANCEL, user[USER_METHOD], 0);
}

void UserEnroll_Face::ShowPopup(int kind, int) {
    Shell *mw = Shell::get();
    const char *key = nullptr;
    if (kind == 13) {
        mw->PlaySound(203);
        key = "Dialog_EnrollUpTo5Admin";
    }
    Enrol::popup(key, 5000, 0, true)->show();
}
