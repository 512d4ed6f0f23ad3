#include "networkmenuform.h"

#include <string.h>

#include <QVBoxLayout>

#include "boardpath.h"
#include "guilog.h"
#include "menubuttondepth2.h"
#include "pingtestwindow.h"
#include "pingtool.h"
#include "scrollmenuform.h"
#include "settingskit.h"
#include "settingspayload.h"
#include "shell.h"
#include "term/codes.h"
#include "topdepth_2depth.h"
#include "topmenu.h"

using namespace SettingsKit;

namespace {

const int kPingWaitMs = 250;
const int kPingIntervalMs = 1000;
const int kLinkWaitMs = 3000;
// The link-test states while a request waits for its answer.
const int kWaitSw = 3, kWaitDdns = 8;

struct Row {
    const char *name, *key, *slot;
    bool shown, arrow;
};
const Row kRows[6] = {
    {"tcpRow", "Button_TcpIp", SLOT(tcpButtonTouch()), true, true},
    {"cloudRow", "Button_Cloud", SLOT(cloudButtonTocuh()), true, true},
    {"swLinkRow", "Button_SwCommunicationState", SLOT(testSWLinkTouch()), false, false},
    {"ddnsLinkRow", "Button_DdnsCommunicationTest", SLOT(testDDNSLinkTouch()), false, false},
    {"pingRow", "Button_PingTest", SLOT(testPingTouch()), true, false},
    {"fwRow", "Button_RemoteFwUpgrage", SLOT(updateFWTouch()), false, false},
};

Shell *mw() { return Shell::get(); }

} // namespace

NetworkMenuForm::NetworkMenuForm(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    memset(menu, 0, sizeof menu);
    bar = menuFrame(this, "/usr/img/ktr/resources/icons/top_depth/ic_gnb_network.png");
    QVBoxLayout *layout;
    scrollList(this, &layout);
    for (int i = 0; i < 6; i++) {
        rows[i] = menuRow(layout, kRows[i].name);
        rows[i]->setVisibleArrowIcon(kRows[i].arrow);
        rows[i]->setVisible(kRows[i].shown);
        connect(rows[i], SIGNAL(selected()), this, kRows[i].slot);
    }
    resultTimer.setSingleShot(true);
    connect(&resultTimer, &QTimer::timeout, this, &NetworkMenuForm::TestTimeout);
    pingTimer.setSingleShot(true);
    connect(&pingTimer, &QTimer::timeout, this, &NetworkMenuForm::PingTestUpdate);
}

void NetworkMenuForm::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    mw()->GetGuiMenu(menu);
    setText(bar->title, "TopDepthTitle_Network");
    for (int i = 0; i < 6; i++)
        setText(rows[i]->menuTitle, kRows[i].key);
    auto *ping = qobject_cast<PingTestWindow *>(mw()->getWindow("pingWindow"));
    if (ping && ping->startRequest) {
        pingAddress = ping->pingAddress;
        PingTestStart();
        ping->startRequest = false;
    }
}

void NetworkMenuForm::prevButtonTouch() { mw()->changeWindow("ktrMenuWindow"); }
void NetworkMenuForm::homeButtonTouch() { mw()->changeWindow("stayWindow"); }
void NetworkMenuForm::tcpButtonTouch() { mw()->changeWindow("tcpIpWindow"); }
void NetworkMenuForm::cloudButtonTouch() { mw()->changeWindow("cloudWindow"); }
void NetworkMenuForm::cloudButtonTocuh() { mw()->changeWindow("cloudWindow"); }
void NetworkMenuForm::ddnsButtonTocuh() { mw()->changeWindow("ddnsWindow"); }

void NetworkMenuForm::testPingTouch() {
    if (auto *ping = qobject_cast<PingTestWindow *>(mw()->getWindow("pingWindow")))
        ping->returnTitle = getTitle();
    mw()->changeWindow("pingWindow");
}

void NetworkMenuForm::PingTestStart() {
    pingNumber = 1;
    pingSuccess = DoPingTest() ? 1 : 0;
    showProgress();
}

// The progress popup: no buttons, no time-out, hidden with the result.
void NetworkMenuForm::showProgress() {
    if (!progress) {
        progress = new DialogForm(this, 0);
        progress->setObjectName("pingProgress");
        progress->setButtonType();
        progress->setHideOnly(true);
    }
    progress->setInfoText(text("ListItem_TestingPing").arg(pingNumber));
    progress->show();
    pingTimer.start(kPingIntervalMs);
}

// Pings 2 to 4 one second apart, then the result one second after the last.
void NetworkMenuForm::PingTestUpdate() {
    pingTimer.stop();
    int done = pingNumber++;
    if (done <= 3) {
        if (DoPingTest())
            pingSuccess++;
        showProgress();
        return;
    }
    if (progress)
        progress->hide();
    ShowPopup(pingSuccess > 0 ? 10 : 11, 3);
}

bool NetworkMenuForm::DoPingTest() { return PingTool::pingOnce(pingAddress, kPingWaitMs); }

void NetworkMenuForm::testSWLinkTouch() {
    linkTest = kWaitSw;
    ShowWait(1);
    mw()->SendCommand(MQ_GUI_NET_SW_TEST, 1, 0, 0, nullptr);
}

void NetworkMenuForm::testDDNSLinkTouch() {
    if (menu[SettingsPayload::Menu::DDNS_USE] == 1)
        return;
    linkTest = kWaitDdns;
    ShowWait(2);
    mw()->SendCommand(MQ_GUI_NET_SW_TEST, 2, 0, 0, nullptr);
}

void NetworkMenuForm::updateFWTouch() { mw()->SendCommand(MQ_GUI_NET_FWUPGRADE, 1, 0, 0, nullptr); }

void NetworkMenuForm::ShowWait(unsigned char kind) {
    if (waitPopup)
        waitPopup->close();
    waitPopup = message(this, text(kind == 1 ? "ListItem_TestingCommunication" : "ListItem_TestingDDNS"));
    waitPopup->setObjectName("linkWait");
    resultTimer.start(kLinkWaitMs);
}

void NetworkMenuForm::GetTestResult(unsigned char kind, unsigned char result) {
    resultTimer.stop();
    if (waitPopup)
        waitPopup->close();
    if (kind == 1)
        ShowPopup(result == 0 ? 1 : 2, 3);
    else if (kind == 2)
        ShowPopup(result == 5 ? 6 : 7, 3);
    else
        GUI_LOG("link test answer of unknown kind %d", kind);
    linkTest = result;
}

// term_main leaves the DDNS test unanswered: the wait ends as "no response"
// instead of a popup that just goes away.
void NetworkMenuForm::TestTimeout() {
    resultTimer.stop();
    if (linkTest != kWaitSw && linkTest != kWaitDdns)
        return;
    if (waitPopup)
        waitPopup->close();
    ShowPopup(linkTest == kWaitSw ? 2 : 7, 3);
}

void NetworkMenuForm::ShowPopup(int kind, int) {
    QString t;
    switch (kind) {
    case 1:
    case 6:
        t = text("ListItem_CommunicationOK");
        break;
    case 2:
    case 7:
        t = text("Error_NoResponse");
        break;
    case 3:
    case 8:
        t = text("ListItem_Cancel");
        break;
    case 10:
        t = text("ListItem_TestingPingCommunicationOK").arg(pingSuccess);
        break;
    case 11:
        t = text("ListItem_NoResponseCommunicationNetwork");
        break;
    default:
        break;
    }
    if (kind == 2 || kind == 7 || kind == 11 || kind == 12)
        failSound();
    message(this, t)->setObjectName("networkPopup");
}
