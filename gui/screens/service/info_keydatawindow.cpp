#include "info_keydatawindow.h"

#include "boardpath.h"
#include "menubuttondepth3.h"
#include "pmapi.h"
#include "shell.h"
#include "topdepth_3depth.h"
#include "topmenu.h"

namespace {
const char *kRows[6] = {"Button_CardKey",   "Button_CardKeyDownTime",   "Button_CardKeySource",
                        "Button_MobileKey", "Button_MobileKeyDownTime", "Button_MobileKeySource"};
const char *kValues[6] = {"Info_isExists", "", "", "Info_isExists", "", ""};
} // namespace

Info_KeyDataWindow::Info_KeyDataWindow(QWidget *parent, QString title) : WindowForm(parent, title) {
    setObjectName("Info_KeyDataWindow");
    setGeometry(0, 0, 480, 800);
    ui = Svc::buildMenuFrame(this, true, 0, "body");
    for (int i = 0; i < 6; i++)
        values[i] = Svc::addInfoRow(ui.rows, kRows[i]);
    setTopLayout();
}

void Info_KeyDataWindow::setTopLayout() {
    connect(ui.top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
    ui.top->setRightButtonImage("/usr/img/ktr/resources/icons/top_menus/btn-gnb-home@3x.png");
    connect(ui.top, SIGNAL(rightButtonTouch()), this, SLOT(homeButtonTouch()));
    QFont tf("Noto Sans CJK KR");
    tf.setPixelSize(25);
    tf.setWeight(63);
    tf.setLetterSpacing(QFont::AbsoluteSpacing, -1.3);
    ui.top3->setTitleFont(tf);
    ui.top3->setTitle("키 데이터 정보");
    ui.top3->setIcon_2("/usr/img/ktr/resources/icons/top_depth/btn_gnb_save.png");
    QFont bf("Noto Sans CJK KR");
    bf.setPixelSize(24);
    bf.setWeight(63);
    bf.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    ui.top3->setIcon_2Title("");
    ui.top3->setIcon_2Font(bf);
    ui.top3->setIcon_2Visible(false);
}

void Info_KeyDataWindow::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    Pm::setText(ui.top3->label, mw->getScript("TopDepthTitle_InfoKeyData"));
    for (MenuButtonDepth3 *row : findChildren<MenuButtonDepth3 *>())
        Svc::setRowTitle(row);
    // No key data reaches the terminal yet: the value rows say so rather
    // than show an unfilled template.
    for (int i = 0; i < 6; i++) {
        if (i % 3 == 0)
            Pm::setText(values[i], mw->getScript(kValues[i]));
        else
            Svc::setValue(values[i], "-");
    }
}

// Kept for the day key data arrives; nothing shows it yet.
void Info_KeyDataWindow::setV3CardKeysInfo(bool card, bool mobile, bool down, QString src) {
    cardKey = card;
    mobileKey = mobile;
    downloaded = down;
    source = src;
}

void Info_KeyDataWindow::prevButtonTouch() { Shell::get()->changeWindow("setupMenuWindow"); }
void Info_KeyDataWindow::homeButtonTouch() { Shell::get()->changeWindow("stayWindow"); }
