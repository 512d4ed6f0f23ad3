#include "cloud_window.h"

#include <QEvent>
#include <QStringList>

#include "menubuttondepth3.h"
#include "pmapi.h"
#include "scrollmenuform.h"
#include "shell.h"
#include "term/codes.h"
#include "textedit.h"
#include "togglebutton.h"
#include "topdepth_3depth.h"
#include "topmenu.h"

using namespace GuiRec;

namespace {
constexpr int MENU_CLOUD_PORT = 242, MENU_CLOUD_IP = 248, MENU_CLOUD_CODE = 280, CODE_SIZE = 16;
const char *kPopups[12] = {
    "ListItem_NetworkConfigurationComplete", "ListItem_NetworkConfigurationFailed",
    "ListItem_Between1N65535",               "ListItem_Between1N999",
    "ListItem_CheckInputRangeIp",            "ListItem_CheckInputRangeIpAddress",
    "ListItem_CheckInputRangeGateway",       "ListItem_CheckInputRangeSubnetMask",
    "ListItem_ServerIpExceededInputRange",   "ListItem_IpAddressExceededInputRange",
    "ListItem_GatewayExceededInputRange",    "ListItem_SubnetMaskExceededInputRange",
};

TextEdit *field(const char *name, int maxLength) {
    TextEdit *f = new TextEdit;
    f->setObjectName(name);
    f->setFixedSize(212, 56);
    if (maxLength > 0)
        f->setMaxLength(maxLength);
    return f;
}
} // namespace

Cloud_Window::Cloud_Window(QWidget *parent, QString title) : WindowForm(parent, title) {
    setObjectName("Cloud_Window");
    setGeometry(0, 0, 480, 800);
    ui = Svc::buildMenuFrame(this, true);
    ui.top3->setIcon_2Visible(true);
    use = new ToggleButton;
    use->setObjectName("use");
    use->setFixedSize(212, 60);
    address = field("address", 0);
    address->setInputMask("000.000.000.000;_");
    port = field("port", 5);
    code = field("code", CODE_SIZE);
    password = field("password", 0);
    Svc::addRow(ui.rows, "Button_Cloud", use);
    Svc::addRow(ui.rows, "Button_TcpIPAddress", address);
    Svc::addRow(ui.rows, "Button_PortNO", port);
    codeRow = Svc::addRow(ui.rows, "Button_CLOUD_ID", code);
    // The password row is kept hidden; its field is never filled or read.
    passwordRow = Svc::addRow(ui.rows, "Button_CLOUD_PW", password);
    codeRow->hide();
    passwordRow->hide();
    for (MenuButtonDepth3 *row : findChildren<MenuButtonDepth3 *>())
        row->setMinimumHeight(106);
    for (TextEdit *f : {address, port, code, password})
        f->installEventFilter(this);
    normalHeight = ui.center->height();
    connect(use, SIGNAL(valueChanged(int)), this, SLOT(useToggle(int)));
    connect(ui.top3, SIGNAL(pressBtn2()), this, SLOT(saveButtonTouch()));
    connect(ui.top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
}

void Cloud_Window::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    mw->GetGuiMenu(menu);
    Pm::setText(ui.top3->ic1_title, mw->getScript("TopMenu_Save"));
    for (MenuButtonDepth3 *row : findChildren<MenuButtonDepth3 *>())
        Svc::setRowTitle(row);
    Pm::setText(ui.top3->label, mw->getScript("TopDepthTitle_CloudService"));
    Pm::setText(use->left, mw->getScript("Toggle_On"));
    Pm::setText(use->right, mw->getScript("Toggle_Off"));
    use->setPressedButton(menu[MENU_REST] == 1 ? 0 : 1);
    code->setText(Svc::fixedText(menu + MENU_CLOUD_CODE, CODE_SIZE));
    const uint8_t *ip = menu + MENU_CLOUD_IP;
    address->setText(QString("%1.%2.%3.%4").arg(ip[0]).arg(ip[1]).arg(ip[2]).arg(ip[3]));
    port->setText(QString::number(menu[MENU_CLOUD_PORT] | menu[MENU_CLOUD_PORT + 1] << 8));
}

void Cloud_Window::useToggle(int index) {
    if (index != -1)
        menu[MENU_REST] = index == 0 ? 1 : 2;
}

int Cloud_Window::setIp(QString text, unsigned char *out) {
    if (text.size() < 7)
        return 0;
    QStringList parts = text.split('.');
    if (parts.size() != 4)
        return 0;
    unsigned char octets[4];
    for (int i = 0; i < 4; i++) {
        uint v = parts[i].toUInt();  // an empty part reads 0
        if (v > 255)
            return -1;
        octets[i] = (unsigned char)v;
    }
    memcpy(out, octets, 4);
    return 1;
}

void Cloud_Window::saveButtonTouch() {
    Shell *mw = Shell::get();
    bool ok = false;
    uint number = port->text().toUInt(&ok);
    if (!ok || number < 1 || number > 65535) {
        showPopup(2, 0);
        return;
    }
    menu[MENU_CLOUD_PORT] = (uint8_t)(number & 0xFF);
    menu[MENU_CLOUD_PORT + 1] = (uint8_t)(number >> 8);
    int ip = setIp(address->text(), menu + MENU_CLOUD_IP);
    if (ip != 1) {
        showPopup(ip == 0 ? 4 : 8, 0);
        return;
    }
    uint8_t payload[7 + CODE_SIZE] = {0};
    payload[0] = menu[MENU_REST];
    memcpy(payload + 1, menu + MENU_CLOUD_PORT, 2);
    memcpy(payload + 3, menu + MENU_CLOUD_IP, 4);
    QByteArray site = code->text().toLatin1().left(CODE_SIZE);
    memcpy(payload + 7, site.constData(), (size_t)site.size());
    mw->SendCommand(MQ_GUI_SET_NETWORK_TCP, 2, 0, sizeof payload, (const char *)payload);
    mw->SetGuiMenu(menu);
    mw->initRestCall();
}

void Cloud_Window::showPopup(int popupCode, int) {
    if (popupCode < 0 || popupCode > 11)
        return;
    if (popupCode == 0)
        Svc::showNote(this, kPopups[0]);
    else
        Svc::showError(this, kPopups[popupCode]);
}

bool Cloud_Window::eventFilter(QObject *watched, QEvent *event) {
    TextEdit *f = qobject_cast<TextEdit *>(watched);
    if (f && event->type() == QEvent::MouseButtonRelease && !f->getDisabled() && f->maxLength() == 15) {
        // The octet under the cursor, so the digits typed next replace it.
        int pos = f->cursorPosition();
        int start = pos >= 12 ? 12 : pos >= 8 ? 8 : pos >= 4 ? 4 : 0;
        f->setSelection(start, 3);
    } else if (f && event->type() == QEvent::KeyPress) {
        Shell::get()->ResetMenuTimer();
    }
    return WindowForm::eventFilter(watched, event);
}

void Cloud_Window::prevButtonTouch() { Shell::get()->changeWindow("networkMenuWindow"); }
