#include "info_conwindow.h"

#include "boardpath.h"
#include "guilog.h"
#include "menubuttondepth3.h"
#include "pmapi.h"
#include "shell.h"
#include "topdepth_3depth.h"
#include "topmenu.h"

info_conWindow::info_conWindow(QWidget *parent, QString title) : WindowForm(parent, title) {
    setObjectName("info_conWindow");
    setGeometry(0, 0, 480, 800);
    ui = Svc::buildMenuFrame(this, true);
    date = Svc::addInfoRow(ui.rows, "Button_Date");
    time = Svc::addInfoRow(ui.rows, "Button_Time");
    fwVer = Svc::addInfoRow(ui.rows, "Button_FWVer");
    crt = Svc::addInfoRow(ui.rows, "Button_CRT");
    mac = Svc::addInfoRow(ui.rows, "Button_MAC");
    setTopLayout();
}

void info_conWindow::setTopLayout() {
    connect(ui.top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
    connect(ui.top, SIGNAL(rightButtonTouch()), this, SLOT(homeButtonTouch()));
}

void info_conWindow::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    for (MenuButtonDepth3 *row : findChildren<MenuButtonDepth3 *>())
        Svc::setRowTitle(row);
    ui.top->setLeftButtonImage("/ktr1/image/left_arrow.png");
    ui.top->setRightButtonImage("/usr/img/ktr/resources/icons/top_menus/btn-gnb-home@3x.png");
    Pm::setText(ui.top3->label, mw->getScript("TopDepthTitle_ControlInfo"));
}

// A record is 22 bytes; any other length but 0 is not one. Length 0 shows
// the stored record again, and nothing before the first one arrived.
void info_conWindow::UpdateHostInfo(unsigned char p1, int length, char *data) {
    if (p1 != 0)
        return;
    if (length != 0 && length != kRecordSize) {
        GUI_LOG("controller record of %d bytes ignored", length);
        return;
    }
    if (length == kRecordSize) {
        memcpy(record, data, kRecordSize);
        haveRecord = true;
    }
    if (!haveRecord)
        return;
    const uint8_t *r = record;
    Svc::setValue(fwVer, QString("V%1.%2").arg(r[7]).arg(r[9]));
    QString number;
    for (int i = 0; i < 7; i++)
        number += QString::number(r[i]);
    Svc::setValue(crt, number);
    Svc::setValue(mac, QString::asprintf("%02x:%02x:%02x:%02x:%02x:%02x", r[10], r[11], r[12], r[13], r[14], r[15]));
    Svc::setValue(date, QString("%1/%2/%3").arg(r[16] + 2000).arg(r[17]).arg(r[18]));
    Svc::setValue(time, QString::asprintf("%02d:%02d:%02d", r[19], r[20], r[21]));
}

// The information screens belong to the setup menu.
void info_conWindow::prevButtonTouch() { Shell::get()->changeWindow("setupMenuWindow"); }
void info_conWindow::homeButtonTouch() { Shell::get()->changeWindow("stayWindow"); }
