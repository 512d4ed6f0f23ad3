#include "liveview.h"

#include <QDate>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QVBoxLayout>
#include <QHBoxLayout>

#include "boardpath.h"
#include "dialogform.h"
#include "enrollautoid.h"
#include "guilog.h"
#include "labelbutton.h"
#include "pmapi.h"
#include "shell.h"
#include "term/codes.h"
#include "textargs.h"
#include "topmenu.h"
#include "trackingboxform.h"
#include "userenroll_qualification.h"
#include "widgetbutton.h"

using namespace GuiRec;

LiveView::LiveView(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    setWindowTitle("Form");
    auto *v = new QVBoxLayout(this);
    v->setObjectName("verticalLayout");
    v->setSpacing(0);
    v->setContentsMargins(0, 0, 0, 0);
    top = new TopMenu(this);
    top->setObjectName("top");
    top->setFixedHeight(100);
    v->addWidget(top);
    center = new QWidget(this);
    center->setObjectName("center");
    center->setStyleSheet("QLabel{color : #ffffff;}");
    v->addWidget(center);

    center_background = new WidgetButton(center);
    center_background->setObjectName("center_background");
    center_background->setGeometry(0, 0, 480, 700);
    // TERM_GUI_OVERLAY_VIEW=1 draws it offscreen too (tests), 0 never.
    const QString platform = QGuiApplication::platformName();
    const QByteArray force = qgetenv("TERM_GUI_OVERLAY_VIEW");
    bool drawPlane = force.isEmpty() ? platform != "offscreen" && platform != "minimal" : force == "1";
    if (boardHostMode() && drawPlane) {
        // Below the guide, which keeps the key colour until a picture comes.
        overlayPicture = new QLabel(center_background);
        overlayPicture->setObjectName("overlayPicture");
        overlayPicture->setGeometry(0, 0, 480, 700);
        overlayPicture->hide();
        overlayTimer.setInterval(80);
        connect(&overlayTimer, SIGNAL(timeout()), this, SLOT(refreshOverlay()));
    }
    guide = new QLabel(center_background);
    guide->setObjectName("guide");
    guide->setGeometry(0, 0, 480, 700);
    // The overlay's colour key: the camera picture shows wherever this is.
    guide->setStyleSheet("background : #ff00ff;");
    guide->setScaledContents(true);
    guide->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    guide->setPixmap(QPixmap(boardPath("/usr/img/ktr/resources/headguide_bracket.png")));
    trackingZone = new QWidget(center_background);
    trackingZone->setObjectName("trackingZone");
    trackingZone->setGeometry(0, 0, 480, 700);
    for (int i = 0; i < 9; i++) {
        auto *b = new TrackingBoxForm(trackingZone);
        b->setObjectName(i == 0 ? QString("trackingBox") : QString("trackingBox_%1").arg(i + 1));
        if (i == 0)
            b->setGeometry(0, 0, 251, 241);
        else
            b->setGeometry(140, 150, 201, 161);
        b->hide();
        trackingBoxes.append(b);
    }
    enrollButton = new LabelButton(center_background);
    enrollButton->setObjectName("enrollButton");
    enrollButton->setGeometry(83, 483, 314, 80);
    enrollButton->setScaledContents(true);
    enrollButton->setAlignment(Qt::AlignCenter);
    enrollButton->normalStyle = "background-image: url(" + boardPath("/ktr1/image/RegisterNew_bg.png") + ");";
    enrollButton->pressStyle = "background-image: url(" + boardPath("/ktr1/image/RegisterNew_pressed.png") + ");";
    enrollButton->setStyleSheet(enrollButton->normalStyle);
    label = new QLabel(center_background);
    label->setObjectName("label");
    label->setGeometry(20, 0, 440, 180);
    label->setAlignment(Qt::AlignCenter);
    label->hide();

    buttonLayout = new QWidget(center);
    buttonLayout->setObjectName("buttonLayout");
    buttonLayout->setGeometry(0, 610, 480, 90);
    auto *row = new QHBoxLayout(buttonLayout);
    row->setObjectName("horizontalLayout");
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    inputSubButton = new LabelButton(buttonLayout);
    inputSubButton->setObjectName("inputSubButton");
    inputSubButton->setScaledContents(true);
    inputSubButton->normalImage = boardPath("/ktr1/image/long_dial_normal.png");
    inputSubButton->pressImage = boardPath("/ktr1/image/long_dial_grad.png");
    inputSubButton->setPixmap(QPixmap(inputSubButton->normalImage));
    row->addWidget(inputSubButton);
    doorRingButton = new LabelButton(buttonLayout);
    doorRingButton->setObjectName("doorRingButton");
    doorRingButton->setScaledContents(true);
    row->addWidget(doorRingButton);
    doorRingButton->hide();

    noti_layer = new QWidget(center);
    noti_layer->setObjectName("noti_layer");
    noti_layer->setGeometry(0, 480, 480, 90);
    noti_layer->setAttribute(Qt::WA_StyledBackground, true);
    noti_text = new QLabel(noti_layer);
    noti_text->setObjectName("noti_text");
    noti_text->setGeometry(100, 0, 360, 90);
    noti_text->setAlignment(Qt::AlignCenter);
    noti_layer->hide();
    buttonLayout->raise();
    noti_layer->raise();

    top->setLeftButtonImage(boardPath("/usr/img/ktr/resources/icons/top_menus/btn-gnb-menu.png"));
    top->setLeftButtonVisible(true);
    connect(top, SIGNAL(leftButtonTouch()), this, SLOT(homeButtonTouch()));
    connect(top, SIGNAL(rightButtonTouch()), this, SLOT(homeButtonTouch()));
    connect(top, SIGNAL(stateTextTouch()), this, SLOT(statePress()));
    connect(&liveTimer, SIGNAL(timeout()), this, SLOT(liveEnd()));
    connect(center_background, SIGNAL(selected()), this, SLOT(inputSub()));
    connect(inputSubButton, SIGNAL(selected()), this, SLOT(inputSub()));
    connect(doorRingButton, SIGNAL(selected()), this, SLOT(doorRing()));
    connect(enrollButton, SIGNAL(selected()), this, SLOT(enrollButtonTouch()));
    connect(&trackingHideTimer, SIGNAL(timeout()), this, SLOT(trackingBoxHide()));
    liveTimer.setSingleShot(true);
    trackingHideTimer.setSingleShot(true);
    doorPopup = new DialogForm(this, 5000);
    doorPopup->setHideOnly(true);
}

void LiveView::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    mw->GetGuiMenu(menu);
    updateWorkState(mw->getWorkMode());
    mw->SendCloseMessage(1);
    standbySeconds = mw->getStandbyMode();
    liveTimer.stop();
    liveTimer.start(standbySeconds * 1000);
    for (TrackingBoxForm *b : trackingBoxes)
        b->hide();
    label->hide();
    Pm::setText(enrollButton, mw->getScript("Info_Enroll"));
    enrollButton->setVisible(menu[MENU_REGIST_MODE] == 0);
    buttonLayout->setVisible(mw->getState1N1() != 1);
    mw->StopMenuTimer();
    if (overlayPicture) {
        refreshOverlay();
        overlayTimer.start();
    }
}

// The overlay plane as the board's display controller would show it: the
// RGB565 frame of dev/fb1 (sized by its virtual_size), at the same screen
// position, while the plane is not blanked.
void LiveView::refreshOverlay() {
    if (!overlayPicture)
        return;
    QImage frame;
    const QString sys = boardPath("/sys/class/graphics/fb1/");
    QFile blank(sys + "blank"), size(sys + "virtual_size"), bpp(sys + "bits_per_pixel");
    int w = 0, h = 0;
    if (blank.open(QIODevice::ReadOnly) && blank.readAll().trimmed() == "0" && size.open(QIODevice::ReadOnly) &&
        bpp.open(QIODevice::ReadOnly) && bpp.readAll().trimmed() == "16") {
        QList<QByteArray> wh = size.readAll().trimmed().split(',');
        if (wh.size() == 2) {
            w = wh[0].toInt();
            h = wh[1].toInt();
        }
    }
    QFile fb(boardPath("/dev/fb1"));
    if (w > 0 && h > 0 && w <= 4096 && h <= 4096 && fb.open(QIODevice::ReadOnly)) {
        QByteArray data = fb.read(qint64(w) * h * 2);
        if (data.size() == w * h * 2)
            frame = QImage((const uchar *)data.constData(), w, h, w * 2, QImage::Format_RGB16)
                        .copy(QRect(center_background->mapTo(window(), QPoint(0, 0)), center_background->size()));
    }
    if (!frame.isNull())
        overlayPicture->setPixmap(QPixmap::fromImage(frame));
    if (overlayPicture->isHidden() != frame.isNull()) {
        overlayPicture->setVisible(!frame.isNull());
        guide->setStyleSheet(frame.isNull() ? "background : #ff00ff;" : "background : transparent;");
    }
}

void LiveView::hideEvent(QHideEvent *event) {
    WindowForm::hideEvent(event);
    liveTimer.stop();
    overlayTimer.stop();
    trackingBoxes[0]->hide();
    doorPopup->hide();
    Shell *mw = Shell::get();
    if (!mw)  // the program is ending
        return;
    if (mw->getState1N1() == 1)
        mw->SendCommand(MQ_GUI_FACE_STOP, 0, 0);
    mw->setState1N1(0);
}

void LiveView::setLiveShowTimerReset() {
    standbySeconds = Shell::get()->getStandbyMode();
    liveTimer.stop();
    liveTimer.start(standbySeconds * 1000);
}

void LiveView::liveEnd() {
    Shell *mw = Shell::get();
    mw->changeWindow("stayWindow");
    mw->SendCommand(MQ_GUI_CAMERA_ONOFF, 0, 0);
}

void LiveView::setTrackingBox(int count, int index, QRect rect) {
    if (index < 0 || index >= trackingBoxes.size()) {
        GUI_LOG("id Over");
        return;
    }
    if (count < trackingBoxes.size())
        for (int i = trackingBoxes.size() - 1; i >= count && i >= 0; i--)
            trackingBoxes[i]->hide();
    lastBox = rect;
    trackingBoxes[index]->setGeometry(rect);
    trackingBoxes[index]->raise();
    trackingBoxes[index]->show();
    trackingHideTimer.start(500);
}

void LiveView::trackingBoxHide() {
    trackingHideTimer.stop();
    for (TrackingBoxForm *b : trackingBoxes)
        b->hide();
}

static QString windowText(const uint8_t *w) {
    return QString::asprintf("%02d:%02d ~ %02d:%02d", w[0], w[1], w[2], w[3]);
}

void LiveView::updateWorkState(int workMode) {
    workState = workMode;
    Shell *mw = Shell::get();
    noti_layer->hide();
    QString style;
    bool cafeteria = menu[MENU_DEVICE_MODE] == 2;
    int weekday = boardNow().date().dayOfWeek();
    bool weekend = weekday >= 6;
    const uint8_t *windows = menu + MENU_WINDOWS;
    // No ";" after the rule: Qt refuses a whole sheet that ends in one, and the
    // banner would show no picture.
    const QString closed = "#noti_layer{background-image: url(" + boardPath("/ktr1/image/food_noti_closed.png") + ");}";
    QString key, a1, a2;
    bool shown = true;
    switch (workMode) {
    case 0:
        shown = cafeteria;
        if (cafeteria) {
            style = closed;
            key = "Info_TimeNotiBar_NoService";
        }
        break;
    case 1:
    case 2: {
        style = closed;
        key = "Info_TimeNotiBar";
        a1 = mw->getScript(workMode == 1 ? "Info_TimeNotiBar_In" : "Info_TimeNotiBar_Out").script;
        // Weekday windows Monday to Friday, the Saturday ones at the weekend.
        int w = (workMode == 1 ? 0 : 1) + (weekend ? 2 : 0);
        a2 = menu[MENU_ATT_MODE] != 0 ? mw->getScript("Info_TimeNotiBar_FixedMode").script
                                      : windowText(windows + 4 * w);
        break;
    }
    case 3:
    case 4:
        style = closed;
        key = "Info_TimeNotiBar";
        a1 = mw->getScript(workMode == 3 ? "Info_TimeNotiBar_Break" : "Info_TimeNotiBar_Return").script;
        a2 = mw->getScript("Info_TimeNotiBar_FixedMode").script;
        break;
    case 6:
    case 7:
    case 8:
    case 9: {
        static const char *pictures[] = {"food_noti_breakfast.png", "food_noti_lunch.png", "food_noti_dinner.png",
                                         "food_noti_dinner.png"};
        static const char *meals[] = {"ListItem_Breakfast", "ListItem_Lunch", "ListItem_Dinner", "ListItem_Supper"};
        int m = workMode - 6;
        style = "#noti_layer{background-image: url(" + boardPath(QString("/ktr1/image/") + pictures[m]) + ");}";
        key = "Info_TimeNotiBar";
        a1 = mw->getScript(meals[m]).script;
        a2 = windowText(windows + 4 * m);
        break;
    }
    default:
        shown = false;
        break;
    }
    if (!key.isEmpty()) {
        Pm::setText(noti_text, mw->getScript(key));
        noti_text->setText(fillArgs(noti_text->text(), {a1, a2}));
    }
    noti_layer->setVisible(shown);
    enrollButton->move(83, shown ? 393 : 483);
    noti_layer->setStyleSheet(style);
}

void LiveView::enrollButtonTouch() {
    Shell *mw = Shell::get();
    mw->enrollFromLive = true;
    if (!mw->kioskEnrollRequest)
        mw->kioskEnrollMode = false;
    mw->kioskEnrollRequest = false;
    mw->GetGuiMenu(menu);
    mw->GetGuiUser(user);
    if (menu[MENU_GLASSES] == 0) {
        mw->changeWindow("userEnroll_qualWindow");
        if (auto *q = qobject_cast<UserEnroll_Qualification *>(mw->getActivateWindowForm()))
            q->setEnrollMode(5);
        mw->SendCommand(MQ_GUI_MENU_STATE, 1, 0);
        mw->SendCommand(MQ_GUI_LED_ONOFF, 2, 0);
        mw->SendCommand(MQ_GUI_CAMERA_ONOFF, 0, 0);
        mw->SendCommand(MQ_GUI_FACE_STOP, 0, 0);
        return;
    }
    user[USER_LEVEL] = menu[MENU_SELF_LEVEL] == 1 ? 2 : 0;
    user[USER_METHOD] = menu[MENU_SELF_METHOD];
    user[USER_INOUT] = 1;
    user[USER_GLASSES] = 0;
    if ((uint32_t)readI32(menu + MENU_USER_COUNT) > 9999) {
        DialogForm *popup = new DialogForm(this, 5000);
        popup->setInfoText(mw->getScript("Error_MaxUsersExcceeded").script);
        popup->show();
        return;
    }
    mw->SendCommand(MQ_GUI_FACE_STOP, 0, 0);
    uint8_t keyMode = menu[MENU_AUTO_ID];
    // A network enrolment brings its key: the key step is skipped only while
    // that enrolment runs and the record holds a key.
    bool hasKey = user[USER_UID] != 0;
    if (keyMode == 0) {
        mw->SendCommand(MQ_GUI_USER_COUNT, 0, 0);
    } else if (keyMode == 2 && mw->kioskEnrollMode && hasKey) {
        mw->SetGuiUser(user);
        mw->SendCommand(MQ_GUI_MENU_STATE, 1, 0);
        mw->SendCommand(MQ_GUI_LED_ONOFF, 2, 0);
        continueToStep();
    } else {
        mw->SendCommand(MQ_GUI_MENU_STATE, 1, 0);
        mw->SetGuiUser(user);
        mw->SendCommand(MQ_GUI_CAMERA_ONOFF, 0, 0);
        mw->SendCommand(MQ_GUI_LED_ONOFF, 0, 0);
        mw->changeWindow("userEnroll_IDWindow");
    }
}

// Card methods (card, face or card, face and card) start at the card step,
// the others at the face step.
void LiveView::continueToStep() {
    Shell *mw = Shell::get();
    uint8_t method = user[USER_METHOD];
    if (method == 0 || method == 2 || method == 3) {
        mw->changeWindow("userEnroll_cardTagWindow");
        mw->SendCommand(MQ_GUI_USER_REGIST_ENTER, 0, 0);
    } else {
        mw->changeWindow("userEnroll_FaceWindow");
        mw->PlaySound(6);
    }
}

void LiveView::autoId(int length, char *data) {
    if (!data || length < 2) {
        GUI_LOG("automatic key answer of %d bytes ignored", length);
        return;
    }
    int n = (uint8_t)data[0] | (uint8_t)data[1] << 8;
    Shell *mw = Shell::get();
    if (n == 0xFFFF) {
        // Every number is in use: there is no key to enrol under.
        DialogForm *popup = new DialogForm(this, 5000);
        popup->setInfoText(mw->getScript("Error_MaxUsersExcceeded").script);
        popup->show();
        return;
    }
    lastAutoId = n;
    writeAutoIdKey(user, n);
    user[USER_LEVEL] = menu[MENU_SELF_LEVEL] == 1 ? 2 : 0;
    user[USER_METHOD] = menu[MENU_SELF_METHOD];
    user[USER_INOUT] = 1;
    mw->SetGuiUser(user);
    mw->SendCommand(MQ_GUI_MENU_STATE, 1, 0);
    mw->SendCommand(MQ_GUI_LED_ONOFF, 2, 0);
    continueToStep();
}

void LiveView::registerTouchErollButton() { QTimer::singleShot(100, this, SLOT(enrollButtonTouch())); }

void LiveView::inputSub() {
    Shell *mw = Shell::get();
    mw->SendCommand(MQ_GUI_LED_ONOFF, 0, 0);
    mw->SendCommand(MQ_GUI_CAMERA_ONOFF, 0, 0);
    mw->changeWindow("inputSubWindow");
}

void LiveView::doorRing() {
    Shell *mw = Shell::get();
    mw->SendCommand(MQ_GUI_ALARM_BUTTON, 36, 0);
    doorPopup->setButtonType();
    Pm::setText(doorPopup->infoText, mw->getScript("Dialog_VisitorDoorCalling"));
    doorPopup->setDisableBackground(true);
    doorPopup->setTimer(10);
    doorPopup->show();
}

void LiveView::homeButtonTouch() {
    Shell *mw = Shell::get();
    mw->GetGuiMenu(menu);
    mw->changeWindow(menu[MENU_PASSWORD] != 0 ? "InputAdminPassword" : "ktrMenuWindow");
}

void LiveView::statePress() {
    Shell *mw = Shell::get();
    if ((int)mw->getAlarmMode() != 1)
        mw->SendCommand(MQ_GUI_ALARM_BUTTON, 1, 0);
}

void LiveView::setDemoText(QString text) {
    Pm::setText(label, Shell::get()->getScript("Arg_LabelVoid"));
    label->setText(fillArgs(label->text(), {text}));
    label->show();
    label->raise();
}

void LiveView::verified() {
    Shell *mw = Shell::get();
    int a = (int)mw->getAlarmMode();
    if (a == 0 || a == 1)
        mw->changeWindow("recognizeWindow");
}
