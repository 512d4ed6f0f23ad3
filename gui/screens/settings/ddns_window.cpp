#include "ddns_window.h"

#include <string.h>

#include <QVBoxLayout>

#include "shell.h"
#include "pmapi.h"
#include "menubuttondepth3.h"
#include "settingskit.h"
#include "settingspayload.h"
#include "tcp_window.h"
#include "term/codes.h"
#include "textedit.h"
#include "togglebutton.h"
#include "topdepth_3depth.h"

using namespace SettingsKit;
using namespace SettingsPayload::Menu;

static const char *const kRowKeys[6] = {"Button_DDNSServer", "Button_DDNSServerIP", "Button_PortNO",
                                        "Button_ContractNO", "Button_PeerIP",       "Button_DeviceMac"};
static const int kContractMax = 7;

ddns_window::ddns_window(QWidget *parent, QString title) : WindowForm(parent, title) {
    memset(menu, 0, sizeof menu);
    QVBoxLayout *layout = TCP_Window::networkFrame(this, &bar);

    use = control<ToggleButton>("use", 212, 60);
    server = control<TextEdit>("server", 212, 56);
    server->setInputMask("000.000.000.000");
    port = control<TextEdit>("port", 212, 56);
    port->setMaxLength(5);
    contract = control<TextEdit>("contract", 212, 56);
    contract->setMaxLength(kContractMax);
    contract->setOptKey("NTB");
    peer = control<ToggleButton>("peer", 212, 60);
    mac = TCP_Window::macField(232);
    QWidget *controls[6] = {use, server, port, contract, peer, mac};
    const char *names[6] = {"useRow", "serverRow", "portRow", "contractRow", "peerRow", "macRow"};
    for (int i = 0; i < 6; i++) {
        rows[i] = row(layout, names[i], {controls[i]});
        rows[i]->setFixedHeight(106);
    }
    KeypadFocus *keys = new KeypadFocus(this, false);
    for (TextEdit *f : {server, port, contract})
        keys->watch(f);
    connect(use, SIGNAL(valueChanged(int)), this, SLOT(serverIpToggle(int)));
    connect(peer, SIGNAL(valueChanged(int)), this, SLOT(peerIpToggle(int)));
}

void ddns_window::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell::get()->GetGuiMenu(menu);
    // Greying the peer toggle re-reports its old choice: the stored one stays.
    uint8_t peerUse = menu[DDNS_PEER];
    use->setPressedButton(menu[DDNS_USE]);
    menu[DDNS_PEER] = peerUse;
    server->setText(SettingsPayload::ipv4Text(menu + DDNS_SERVER));
    port->setText(QString::number(menu[DDNS_PORT] | menu[DDNS_PORT + 1] << 8));
    const char *t = (const char *)menu + DDNS_TEXT;
    contract->setText(QString::fromLatin1(t, (int)strnlen(t, DDNS_TEXT_SIZE)));
    peer->setPressedButton(menu[DDNS_PEER]);
    mac->setText(SettingsPayload::macText(menu + MAC));
    for (int i = 0; i < 6; i++)
        setText(rows[i]->title, kRowKeys[i]);
    for (ToggleButton *b : {use, peer}) {
        Pm::setText(b->left, Shell::get()->getScript("Toggle_Use"));
        Pm::setText(b->right, Shell::get()->getScript("Toggle_NotUse"));
    }
    setText(bar->ic1_title, "TopMenu_Save");
    setText(bar->label, "TopDepthTitle_DDNSSetup");
}

void ddns_window::serverIpToggle(int value) {
    if (value == -1)
        return;
    menu[DDNS_USE] = (uint8_t)value;
    for (TextEdit *f : {server, port, contract})
        f->setDisabled(value != 0);
    peer->setDisabled(value != 0);
}

void ddns_window::peerIpToggle(int value) {
    if (value != -1)
        menu[DDNS_PEER] = (uint8_t)value;
}

void ddns_window::prevButtonTouch() { Shell::get()->changeWindow("networkMenuWindow"); }
void ddns_window::homeButtonTouch() { Shell::get()->changeWindow("stayWindow"); }

int ddns_window::setIp(QString value, unsigned char *out) { return SettingsPayload::ipv4Bytes(value, out); }

// The port and the server address are checked whatever the use row says.
void ddns_window::saveButtonTouch() {
    bool ok = false;
    int number = port->text().toInt(&ok);
    if (!ok || number < 1 || number > 65535) {
        ShowPopup(2, 3);
        return;
    }
    menu[DDNS_PORT] = (uint8_t)(number & 0xFF);
    menu[DDNS_PORT + 1] = (uint8_t)(number >> 8);
    int r = setIp(server->text(), menu + DDNS_SERVER);
    if (r != 1) {
        ShowPopup(r == 0 ? 4 : 8, 3);
        return;
    }
    // The text and its terminator; the rest of the 12 bytes is cleared.
    QByteArray latin = contract->text().left(kContractMax).toLatin1();
    memset(menu + DDNS_TEXT, 0, DDNS_TEXT_SIZE);
    memcpy(menu + DDNS_TEXT, latin.constData(), (size_t)latin.size());
    Shell *mw = Shell::get();
    mw->SetGuiMenu(menu);
    QByteArray p = SettingsPayload::ddns(menu);
    mw->SendCommand(MQ_GUI_SET_NETWORK_DDNS, 1, 0, (uint16_t)p.size(), p.constData());
}

void ddns_window::SetDDNSResult(char p1, char p2) { ShowPopup(p1 == 0 && p2 == 0 ? 0 : 1, 3); }

void ddns_window::ShowPopup(int kind, int) { TCP_Window::networkPopup(this, kind); }
