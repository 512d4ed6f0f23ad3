#include "enrollsteps.h"

#include "boardpath.h"
#include "dialogform.h"
#include "guirecords.h"
#include "shell.h"
#include <QLabel>
#include <QVBoxLayout>

#include "pmapi.h"
#include "scrollmenuform.h"
#include "stepbar.h"
#include "topdepth_3depth.h"
#include "topmenu.h"

namespace Enrol {

TopMenu *topBar(QWidget *parent) {
    TopMenu *top = new TopMenu(parent);
    top->setObjectName("top");
    top->setGeometry(0, 0, 480, 100);
    top->setLeftButtonImage(boardPath("/ktr1/image/left_arrow.png"));
    top->setLeftButtonVisible(true);
    return top;
}

TopDepth_3depth *depthBar(QWidget *parent) {
    TopDepth_3depth *bar = new TopDepth_3depth(parent);
    bar->setObjectName("top_depth");
    bar->setGeometry(0, 102, 480, 73);
    bar->setDividedVisible(false);
    bar->setIcon_1Visible(false);
    bar->setIcon_2Visible(false);
    bar->setIcon_2(boardPath("/usr/img/ktr/resources/icons/top_depth/btn_gnb_save.png"));
    return bar;
}

StepBar *stepBar(QWidget *parent, int step) {
    StepBar *bar = new StepBar(parent);
    bar->setObjectName("stepBar");
    bar->setGeometry(0, 175, 480, 3);
    bar->setMaximumStep(4);
    bar->setNowStep(step);
    bar->hide();
    return bar;
}

QWidget *promptAndList(QWidget *parent, int infoHeight, QLabel **info, ScrollMenuForm **list) {
    QWidget *body = new QWidget(parent);
    body->setObjectName("body");
    body->setGeometry(0, 175, 480, 625);
    QVBoxLayout *v = new QVBoxLayout(body);
    v->setObjectName("verticalLayout");
    v->setSpacing(0);
    v->setContentsMargins(0, 0, 0, 0);
    *info = new QLabel(body);
    (*info)->setObjectName("info");
    (*info)->setMinimumHeight(infoHeight);
    (*info)->setAlignment(Qt::AlignCenter);
    (*info)->setWordWrap(true);
    v->addWidget(*info);
    *list = new ScrollMenuForm(body);
    (*list)->setObjectName("center");
    v->addWidget(*list);
    return body;
}

DialogForm *popup(const char *key, int ms, int buttons, bool backdrop) {
    Shell *mw = Shell::get();
    DialogForm *d = new DialogForm(mw ? mw->shellWidget() : nullptr, ms);
    if (buttons)
        d->setButtonType(DialogForm::ButtonType(buttons));
    if (key)
        Pm::setText(d->infoText, mw->getScript(key));
    d->setDisableBackground(!backdrop);
    return d;
}

void exitRuleR(const uint8_t *menu) {
    Shell *mw = Shell::get();
    if (menu[GuiRec::MENU_REGIST_MODE] != 0)
        mw->changeWindow("userMenuWindow");
    else
        mw->changeWindow(mw->enrollFromLive ? "stayWindow" : "userMenuWindow");
}

void saveRefused(unsigned char result) {
    Shell *mw = Shell::get();
    // 1 and 4 on: the save failed; 2: the user limit of the controller;
    // 3: no more administrators.
    const char *key = result == 2 ? "Error_MaxUsersExcceeded"
                      : result == 3 ? "Dialog_RegFaceFailed_UpToAdmin5"
                                    : "Error_EnrollingUsers";
    if (result != 2)
        mw->PlaySound(203);
    popup(key, 5000, 0, true)->show();
}

} // namespace Enrol
