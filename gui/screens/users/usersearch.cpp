#include "usersearch.h"

#include <QGraphicsDropShadowEffect>
#include <QVBoxLayout>

#include "boardpath.h"
#include "dialogform.h"
#include "menubuttondepth2.h"
#include "pmapi.h"
#include "scrollmenuform.h"
#include "shell.h"
#include "term/codes.h"
#include "topdepth_3depth.h"
#include "topmenu.h"

void UserScreenBars::setup(QWidget *screen, bool shadow) {
    top = new TopMenu(screen);
    top->setObjectName("top");
    top->setGeometry(0, 0, 480, 100);
    top->setLeftButtonImage(boardPath("/ktr1/image/left_arrow.png"));
    top->setLeftButtonVisible(true);
    depth = new TopDepth_3depth(screen);
    depth->setObjectName("top_depth");
    depth->setGeometry(0, 102, 480, 73);
    depth->setIcon_1Visible(false);
    depth->setIcon_2Visible(false);
    depth->setDividedVisible(false);
    QFont tf("Noto Sans CJK KR");
    tf.setPixelSize(25);
    tf.setWeight(63);
    depth->setTitleFont(tf);
    if (shadow) {
        auto *effect = new QGraphicsDropShadowEffect(depth);
        effect->setBlurRadius(10);
        effect->setOffset(0, 5);
        effect->setColor(QColor(0, 0, 0, 100));
        depth->setGraphicsEffect(effect);
    }
    QObject::connect(top, SIGNAL(leftButtonTouch()), screen, SLOT(prevButtonTouch()));
    QObject::connect(top, SIGNAL(rightButtonTouch()), screen, SLOT(homeButtonTouch()));
}

ScrollMenuForm *userScreenList(QWidget *screen, QLayout *rows, int y) {
    auto *list = new ScrollMenuForm(screen);
    list->setObjectName("scrollMenu");
    list->setGeometry(0, y, 480, 800 - y);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->setAlignment(Qt::AlignTop);
    list->setMenuLayout(rows);
    return list;
}

UserSearch::UserSearch(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    bars.setup(this, false);
    info = new QLabel(this);
    info->setObjectName("info");
    info->setGeometry(0, 175, 480, 121);
    info->setAlignment(Qt::AlignCenter);
    info->setAttribute(Qt::WA_StyledBackground, true);
    info->setStyleSheet("#info{background:#000000; color : #ffffff;}");
    auto *layout = new QVBoxLayout;
    const char *rowSlots[3] = {SLOT(faceButtonTouch()), SLOT(cardButtonTouch()), SLOT(idButtonTouch())};
    for (int i = 0; i < 3; i++) {
        rows[i] = new MenuButtonDepth2;
        rows[i]->setObjectName(QString("row%1").arg(i));
        rows[i]->setHeight(108);
        rows[i]->setTitleStyleSheet("color : #ffffff;");
        layout->addWidget(rows[i]);
        connect(rows[i], SIGNAL(press()), this, rowSlots[i]);
    }
    userScreenList(this, layout, 296);
}

void UserSearch::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    evtChangeLang();
    Shell::get()->StartMenuTimer();
}

void UserSearch::evtChangeLang() {
    Shell *mw = Shell::get();
    Pm::setText(bars.depth->label, mw->getScript("TopDepthTitle_UserCheck"));
    Pm::setText(info, mw->getScript("Info_PleaseSelectCheckWayAuth"));
    const char *keys[3] = {"Button_CheckFaceAuth", "Button_CheckCardAuth", "Button_CheckCustomerID"};
    for (int i = 0; i < 3; i++)
        Pm::setText(rows[i]->menuTitle, mw->getScript(keys[i]));
}

void UserSearch::faceButtonTouch() {
    Shell *mw = Shell::get();
    mw->SendCommand(MQ_GUI_LED_ONOFF, 1, 0);
    mw->SendCommand(MQ_GUI_CAMERA_ONOFF, 1, 0);
    // The face screen opens when term_main reports the camera on (3028).
    mw->SendCommand(MQ_GUI_USER_INFO, 5, 1);
}

void UserSearch::cardButtonTouch() {
    Shell *mw = Shell::get();
    mw->SendCommand(MQ_GUI_USER_INFO, 1, 0);
    mw->changeWindow("userSearch_cardWindow");
}

void UserSearch::idButtonTouch() { Shell::get()->changeWindow("userSearch_idWindow"); }
void UserSearch::prevButtonTouch() { Shell::get()->changeWindow("userMenuWindow"); }
void UserSearch::homeButtonTouch() { Shell::get()->changeWindow("stayWindow"); }
void UserSearch::camOnStart() { Shell::get()->SendCommand(MQ_GUI_CAMERA_ONOFF, 1, 0); }

void UserSearch::searchResult(unsigned char kind, unsigned char result) {
    if (result != 1)
        return;
    if (kind == 0)
        ShowPopup(0, 3);
    else if (kind == 1)
        ShowPopup(1, 3);
    else if (kind == 2 || kind == 3 || kind == 4 || kind == 6)
        ShowPopup(2, 3);
}

// The popup closes itself after 5 s, whatever `seconds` says.
void UserSearch::ShowPopup(int key, int) {
    static const char *keys[] = {"ListItem_UnregisteredFace", "ListItem_UnregisteredCard", "ListItem_UnregisteredID"};
    if (key < 0 || key > 2)
        return;
    Shell *mw = Shell::get();
    mw->PlaySound(203);
    DialogForm *popup = new DialogForm(this, 5000);
    popup->setDisableBackground(true);
    popup->setInfoText(mw->getScript(keys[key]).script);
    popup->show();
}
