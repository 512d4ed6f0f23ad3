#include "info_readerwindow.h"


#include "boardpath.h"
#include "menubuttondepth3.h"
#include "pmapi.h"
#include "shell.h"
#include "term/codes.h"
#include "topdepth_3depth.h"
#include "topmenu.h"

using namespace GuiRec;

namespace {
const char *kRows[5] = {"Button_FWVer", "Button_KernelVer", "Button_HWVerMain", "Button_HWVerIO", "Button_BuildType"};
const char *kBuildType = "RQ2400 MLNVE";
constexpr int MENU_KERNEL_VERSION = 78, MENU_HW_MAIN = 105, MENU_HW_IO = 106;
} // namespace

Info_ReaderWindow::Info_ReaderWindow(QWidget *parent, QString title) : WindowForm(parent, title) {
    setObjectName("Info_ReaderWindow");
    setGeometry(0, 0, 480, 800);
    ui = Svc::buildMenuFrame(this, true);
    for (int i = 0; i < 5; i++)
        values[i] = Svc::addInfoRow(ui.rows, kRows[i]);
    setTopLayout();
    connect(ui.top, SIGNAL(dateLabelTouch()), this, SLOT(factoryButtonTouch()));
}

void Info_ReaderWindow::setTopLayout() {
    connect(ui.top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
    ui.top->setRightButtonImage("/usr/img/ktr/resources/icons/top_menus/btn-gnb-home@3x.png");
    connect(ui.top, SIGNAL(rightButtonTouch()), this, SLOT(homeButtonTouch()));
    Svc::shadowDepthBar(ui);
}

void Info_ReaderWindow::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    mw->GetGuiMenu(menu);
    QString shown[5] = {Svc::fixedText(menu + MENU_SW_VERSION, 30), Svc::fixedText(menu + MENU_KERNEL_VERSION, 24),
                        Svc::nibbleVersion(menu[MENU_HW_MAIN]), Svc::nibbleVersion(menu[MENU_HW_IO]), kBuildType};
    for (int i = 0; i < 5; i++)
        Svc::setValue(values[i], shown[i]);
    for (MenuButtonDepth3 *row : findChildren<MenuButtonDepth3 *>())
        Svc::setRowTitle(row);
    Pm::setText(ui.top3->label, mw->getScript("TopDepthTitle_DeviceInfo"));
}

void Info_ReaderWindow::prevButtonTouch() { Shell::get()->changeWindow("setupMenuWindow"); }
void Info_ReaderWindow::homeButtonTouch() { Shell::get()->changeWindow("stayWindow"); }

void Info_ReaderWindow::factoryButtonTouch() {
    Shell *mw = Shell::get();
    mw->changeWindow("factoryMenuWindow");
    mw->SendCommand(MQ_GUI_FACTORY_MENU, 0, 0);
}
