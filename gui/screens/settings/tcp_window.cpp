#include "tcp_window.h"

#include <QEvent>
#include <QVBoxLayout>

#include "combobox.h"
#include "dialogform.h"
#include "guilog.h"
#include "menubuttondepth3.h"
#include "plusminusbutton.h"
#include "scrollmenuform.h"
#include "settingskit.h"
#include "settingspayload.h"
#include "shell.h"
#include "term/codes.h"
#include "textedit.h"
#include "togglebutton.h"
#include "topdepth_3depth.h"
#include "topmenu.h"

using namespace SettingsKit;
using namespace SettingsPayload::Menu;

static const char *const kIf = "eth0";

int parsingIpAddress(char *text, int *a, int *b, int *c, int *d) {
    if (!text || !*text)
        return 0;
    int *out[4] = {a, b, c, d};
    int dots = 0, digits = 0, value = 0;
    for (const char *p = text;; p++) {
        if (*p >= '0' && *p <= '9') {
            if (++digits > 7)
                return 0;
            value = value * 10 + (*p - '0');
        } else if (*p == '.' || *p == '\0') {
            if (*p == '.' && dots == 3)
                return 0;
            if (*p == '\0' && dots != 3)
                return 0;
            if (out[dots])
                *out[dots] = value;
            if (*p == '\0')
                return 1;
            dots++;
            digits = value = 0;
        } else {
            return 0;
        }
    }
}

static TextEdit *ipField(const char *name) {
    TextEdit *f = control<TextEdit>(name, 212, 56);
    f->setInputMask("000.000.000.000;_");
    return f;
}

QVBoxLayout *TCP_Window::networkFrame(WindowForm *screen, TopDepth_3depth **bar) {
    screen->setGeometry(0, 0, 480, 800);
    TopMenu *top = topMenu(screen);
    connect(top, SIGNAL(leftButtonTouch()), screen, SLOT(prevButtonTouch()));
    connect(top, SIGNAL(rightButtonTouch()), screen, SLOT(homeButtonTouch()));
    *bar = saveBar(screen, SLOT(saveButtonTouch()));
    QVBoxLayout *layout;
    scrollList(screen, &layout);
    return layout;
}

TextEdit *TCP_Window::macField(int width) {
    TextEdit *f = control<TextEdit>("mac", width, 56);
    f->setDisabled(true);
    // Seventeen characters within the control's width.
    QFont font = f->font();
    font.setPixelSize(22);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    f->setFont(font);
    return f;
}

// A row of the section that the screen fills but does not offer.
static MenuButtonDepth3 *hiddenRow(QWidget *screen, const char *name, QWidget *control) {
    MenuButtonDepth3 *r = new MenuButtonDepth3(screen);
    r->setObjectName(name);
    if (control)
        r->addCustomWidget(control);
    r->hide();
    return r;
}

TCP_Window::TCP_Window(QWidget *parent, QString title) : WindowForm(parent, title) {
    memset(menu, 0, sizeof menu);
    QVBoxLayout *layout = TCP_Window::networkFrame(this, &bar);

    mode = control<ToggleButton>("ipMode", 212, 60);
    address = ipField("address");
    gateway = ipField("gateway");
    mask = ipField("mask");
    mac = macField(212);
    modeRow = row(layout, "ipModeRow", {mode});
    addressRow = row(layout, "addressRow", {address});
    gatewayRow = row(layout, "gatewayRow", {gateway});
    maskRow = row(layout, "maskRow", {mask});
    macRow = row(layout, "macRow", {mac});
    for (MenuButtonDepth3 *r : {modeRow, addressRow, gatewayRow, maskRow, macRow})
        r->setFixedHeight(106);

    link = control<ComboBox>("link", 212, 56);
    server = ipField("server");
    port = control<TextEdit>("port", 212, 56);
    port->setMaxLength(5);
    reader = control<TextEdit>("reader", 212, 56);
    reader->setMaxLength(3);
    upnp = control<ToggleButton>("upnp", 212, 60);
    upnp->setParent(this);
    upnp->hide();
    poll = stepper("poll", 212, 56, 1, 5, 1);
    poll->setVal(1);
    linkRow = hiddenRow(this, "linkRow", link);
    serverRow = hiddenRow(this, "serverRow", server);
    portRow = hiddenRow(this, "portRow", port);
    readerRow = hiddenRow(this, "readerRow", reader);
    upnpRow = hiddenRow(this, "upnpRow", nullptr);
    pollRow = hiddenRow(this, "pollRow", poll);

    // The fields hand over to the keypad themselves; a key restarts the idle timer.
    KeypadFocus *keys = new KeypadFocus(this, false);
    for (TextEdit *f : {address, gateway, mask, server, port, reader}) {
        keys->watch(f);
        f->installEventFilter(this);
    }
    connect(mode, SIGNAL(valueChanged(int)), this, SLOT(lineTypeToggle(int)));
    connect(poll, SIGNAL(changeVal(int)), this, SLOT(swPollTime(int)));

    waitTimer.setSingleShot(true);
    connect(&waitTimer, &QTimer::timeout, this, &TCP_Window::waitTimeout);
}

void TCP_Window::evtChangeLang() {
    setText(bar->label, "TopDepthTitle_TCPIPSetup");
    setText(bar->ic1_title, "TopMenu_Save");
    const std::pair<MenuButtonDepth3 *, const char *> labels[] = {
        {modeRow, "Button_CommType"},         {addressRow, "Button_TcpIPAddress"}, {gatewayRow, "Button_Gateway"},
        {maskRow, "Button_SubnetMask"},       {macRow, "Button_MAC"},              {linkRow, "Button_ConnectionType"},
        {serverRow, "Button_ServerIP"},       {portRow, "Button_PortNO"},          {readerRow, "Button_ReaderNO"},
        {upnpRow, "Button_UPNPServer"},       {pollRow, "Button_SWCC"}};
    for (const auto &l : labels)
        setText(l.first->title, l.second);
    mode->setLeftText(text("Toggle_StaticIP"));
    mode->setRightText(text("Toggle_DHCP"));
    upnp->setLeftText(text("Toggle_Use"));
    upnp->setRightText(text("Toggle_NotUse"));
    fill(link, {"ListItem_SWToReader", "ListItem_ReaderToSW"});
    upnp->setPressedButton(0);
}

void TCP_Window::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    mw->GetGuiMenu(menu);
    evtChangeLang();
    displayIpAddress();
    // The toggle reports its value: lineTypeToggle greys the fields and fills them again.
    mode->setPressedButton(menu[NET]);
    link->setCurrentIndex(menu[NET + 1] < link->count() ? menu[NET + 1] : -1);
    direction = menu[NET + 1];
    port->setText(QString::number(menu[SERVER_PORT] | menu[SERVER_PORT + 1] << 8));
    mac->setText(SettingsPayload::macText(menu + MAC));
    poll->setScriptForm(mw->getScript("Arg_Sec"));
    if (menu[NET + 2] != 0)
        poll->setVal(menu[NET + 2]);
    upnp->setPressedButton(menu[UPNP] != 0 ? 0 : 1);
}

void TCP_Window::hideEvent(QHideEvent *event) {
    WindowForm::hideEvent(event);
    // Also reached while the main window is being taken down.
    if (Shell *mw = Shell::get())
        mw->StartMenuTimer();
}

void TCP_Window::displayIpAddress() {
    if (menu[NET] == 1) {
        address->setText(net.getIPAddress(kIf));
        gateway->setText(net.DefaultGateway());
        mask->setText(net.getSubnetMask(kIf));
    } else {
        address->setText(SettingsPayload::ipv4Text(menu + NET_ADDRESSES));
        gateway->setText(SettingsPayload::ipv4Text(menu + NET_ADDRESSES + 4));
        mask->setText(SettingsPayload::ipv4Text(menu + NET_ADDRESSES + 8));
    }
    server->setText(SettingsPayload::ipv4Text(menu + CLOUD_SERVER));
}

void TCP_Window::lineTypeToggle(int value) {
    if (value == -1)
        return;
    menu[NET] = (uint8_t)value;
    for (TextEdit *f : {address, gateway, mask})
        f->setDisabled(value == 1);
    displayIpAddress();
}

void TCP_Window::linkTypeToggle(int value) {
    if (value == -1)
        return;
    direction = value;
    server->setDisabled(value == 0);
}

void TCP_Window::swPollTime(int value) {
    if (value != -1)
        menu[NET + 2] = (uint8_t)value;
}

void TCP_Window::upnpStatus(int value) { menu[UPNP] = value == 0 ? 1 : 0; }

void TCP_Window::checkReaderNumMinMax(QString value) {
    if (value.toLongLong() >= 65536)
        reader->setText("65535");
}

int TCP_Window::setIp(QString value, unsigned char *out) { return SettingsPayload::ipv4Bytes(value, out); }

void TCP_Window::prevButtonTouch() { Shell::get()->changeWindow("networkMenuWindow"); }
void TCP_Window::homeButtonTouch() { Shell::get()->changeWindow("stayWindow"); }

// Only the offered addresses are read: the hidden port and server address
// travel back as the snapshot holds them.
void TCP_Window::saveButtonTouch() {
    if (menu[NET] == 0) {
        const struct {
            TextEdit *field;
            int offset, incomplete, outOfRange;
        } checks[] = {{address, NET_ADDRESSES, 5, 9}, {gateway, NET_ADDRESSES + 4, 6, 10}, {mask, NET_ADDRESSES + 8, 7, 11}};
        for (const auto &c : checks) {
            int r = setIp(c.field->text(), menu + c.offset);
            if (r != 1) {
                ShowPopup(r == 0 ? c.incomplete : c.outOfRange, 3);
                return;
            }
        }
    }
    menu[NET + 1] = (uint8_t)direction;
    Shell *mw = Shell::get();
    mw->SetGuiMenu(menu);
    QByteArray p = SettingsPayload::network(menu);
    mw->SendCommand(MQ_GUI_SET_NETWORK_TCP, 1, 0, (uint16_t)p.size(), p.constData());
    ShowWait();
    mw->StopMenuTimer();
    mw->initRestCall();
}

void TCP_Window::SetNetworkResult(char p1, char p2) {
    ShowPopup(p1 == 0 && p2 == 0 ? 0 : 1, 3);
    // term_main sent the new snapshot before its answer.
    Shell::get()->GetGuiMenu(menu);
    displayIpAddress();
}

DialogForm *TCP_Window::networkPopup(QWidget *screen, int kind) {
    static const char *const keys[12] = {"ListItem_NetworkConfigurationComplete",
                                         "ListItem_NetworkConfigurationFailed",
                                         "ListItem_Between1N65535",
                                         "ListItem_Between1N999",
                                         "ListItem_CheckInputRangeIp",
                                         "ListItem_CheckInputRangeIpAddress",
                                         "ListItem_CheckInputRangeGateway",
                                         "ListItem_CheckInputRangeSubnetMask",
                                         "ListItem_ServerIpExceededInputRange",
                                         "ListItem_IpAddressExceededInputRange",
                                         "ListItem_GatewayExceededInputRange",
                                         "ListItem_SubnetMaskExceededInputRange"};
    if (kind < 0 || kind > 11) {
        GUI_LOG("no network popup of kind %d", kind);
        return nullptr;
    }
    if (kind != 0)
        failSound();
    return message(screen, text(keys[kind]));
}

void TCP_Window::ShowPopup(int kind, int) {
    if (waiting)
        closeWait();
    networkPopup(this, kind);
}

void TCP_Window::ShowWait() {
    closeWait();
    waitPopup = new DialogForm(this, 0);
    waitPopup->setButtonType();
    waitPopup->setInfoText(text("ListItem_ConfiguringNet"));
    waitPopup->show();
    waiting = true;
    waitTimer.start(waitMs);
}

void TCP_Window::closeWait() {
    waiting = false;
    waitTimer.stop();
    if (waitPopup) {
        waitPopup->hide();
        waitPopup->deleteLater();
    }
}

void TCP_Window::waitTimeout() {
    GUI_LOG("no answer to the network set-up in %d s", waitMs / 1000);
    ShowPopup(1, 3);
}

// A tap into an address field selects its whole group, so the next digits
// replace the octet.
bool TCP_Window::eventFilter(QObject *watched, QEvent *event) {
    TextEdit *field = qobject_cast<TextEdit *>(watched);
    if (field && event->type() == QEvent::MouseButtonRelease && !field->getDisabled() && field->maxLength() == 15) {
        QPointer<TextEdit> f = field;
        // After the field's own release handling, which may drop a selection.
        QTimer::singleShot(0, this, [f] {
            if (f)
                f->setSelection(qMin(f->cursorPosition() / 4, 3) * 4, 3);
        });
    }
    return false;
}
