#include "factorymenu.h"

#include "guilog.h"
#include "pingtestwindow.h"
#include "pingtool.h"
#include "pmapi.h"
#include "shell.h"

namespace {

enum Place { Shown, Hidden, NotPlaced };

struct Row {
    const char *text;
    const char *slot;
    Place place;
};

const Row kRows[] = {
    {"Power ", SLOT(touchPwrTest()), Hidden},
    {"LCD ", SLOT(touchLcdTest()), Hidden},
    {"Sound ", SLOT(touchSoundTest()), Shown},
    {"Bottom LED ", SLOT(touchLedTest()), Shown},
    {"Relay/Exit/Tamper/Tof", SLOT(touchIoTest()), Shown},
    {"Tof Sensor ", SLOT(touchTofSensorTest()), NotPlaced},
    {"Light Sensor ", SLOT(touchLightSensorTest()), NotPlaced},
    {"RS 422 ", SLOT(touchNetTest()), NotPlaced},
    {"Camera ", SLOT(touchCamTest()), Shown},
    {"Card ", SLOT(touchCardTest()), Shown},
    {"Device Info", SLOT(touchFwVerTest()), Shown},
    {"RTC ", SLOT(touchRtcTest()), Shown},
    {"MAC ", SLOT(touchMacRegTest()), Shown},
    {"Memory ", SLOT(touchMemoryTest()), Shown},
    {"Ping Test ", SLOT(touchPingTest()), Shown},
    {"WatchDog / Initialize ", SLOT(touchRestart()), Shown},
    {"Reboot ", SLOT(touchReboot()), Hidden},
};

QFont kitFont(int px, double spacing, int weight) {
    QFont f("Noto Sans CJK KR");
    f.setPixelSize(px);
    f.setWeight(weight);
    f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

Shell *mw() { return Shell::get(); }

} // namespace

FactoryMenu::FactoryMenu(QWidget *parent, QString title) : WindowForm(parent, title) {
    setGeometry(0, 0, 480, 800);
    setObjectName(title);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet("#" + title + "{background:#000000;}");
    top = new TopMenu(this);
    top->setObjectName("top");
    top->setGeometry(0, 0, 480, 100);
    topDepth = new TopDepth_2depth(this);
    topDepth->setObjectName("top_depth");
    topDepth->setGeometry(0, 102, 480, 73);
    list = new ScrollMenuForm(this);
    list->setObjectName("center");
    list->setGeometry(0, 175, 480, 625);
    list->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    column = new QVBoxLayout;
    column->setAlignment(Qt::AlignTop);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    list->setMenuLayout(column);
    setTopMenu();
    PmFont font{"Noto Sans CJK KR", "100"};
    int n = 0;
    for (const Row &r : kRows) {
        MenuButtonDepth2 *row = new MenuButtonDepth2(r.place == NotPlaced ? this : nullptr);
        row->setObjectName(QString("row%1").arg(n++));
        row->setMinimumHeight(108);
        row->setHeight(108);
        row->setPlayAnimation(false);
        row->setTitleFont(kitFont(28, -1.4, QFont::Normal));
        row->setTitle(font.getHtml("<span style='color : #b4c3d6; font-weight : 500;'>" + QString(r.text) + "</span>"));
        row->setProperty("rowText", QString(r.text));
        connect(row, SIGNAL(selected()), this, r.slot);
        if (r.place == NotPlaced) {
            row->hide();
            continue;
        }
        column->addWidget(row);
        if (r.place == Hidden)
            row->hide();
    }
    pingTimer.setSingleShot(true);
    connect(&pingTimer, SIGNAL(timeout()), this, SLOT(pingTestUpdate()));
    progress = new DialogForm(this, 0);
    progress->setObjectName("pingProgress");
    progress->setButtonType(DialogForm::ButtonNone);
}

void FactoryMenu::setTopMenu() {
    top->setLeftButtonImage("/ktr1/image/left_arrow.png");
    top->setLeftButtonVisible(false);
    connect(top, SIGNAL(leftButtonTouch()), this, SLOT(prevButtonTouch()));
    topDepth->setTitle("FactoryMenu");
    topDepth->setTitleFont(kitFont(25, -1.3, 63));
    topDepth->setIcon_2("/usr/img/ktr/resources/icons/top_depth/ic_gnb_search.png");
}

void FactoryMenu::showEvent(QShowEvent *) {
    mw()->StopMenuTimer();
    auto *ping = qobject_cast<PingTestWindow *>(mw()->getWindow("pingWindow"));
    if (ping && ping->startRequest) {
        pingDestination = ping->pingAddress;
        pingTestStart();
        ping->startRequest = false;
    }
    mw()->SendCommand(2028, 0, 0);
}

void FactoryMenu::prevButtonTouch() {
    mw()->changeWindow("setupMenuWindow");
    mw()->SendCommand(4000, 1, 0);
}

void FactoryMenu::touchPwrTest() { mw()->changeWindow("f_pwrTestWindow"); }
void FactoryMenu::touchLcdTest() { mw()->changeWindow("f_lcdTestWindow"); }
void FactoryMenu::touchSoundTest() { mw()->changeWindow("f_soundTestWindow"); }
void FactoryMenu::touchLedTest() { mw()->changeWindow("f_ledTestWindow"); }
void FactoryMenu::touchIoTest() { mw()->changeWindow("f_ioTestWindow"); }
void FactoryMenu::touchTofSensorTest() { mw()->changeWindow("f_tofTestWindow"); }
void FactoryMenu::touchLightSensorTest() { mw()->changeWindow("f_lightTestWindow"); }
void FactoryMenu::touchNetTest() { mw()->changeWindow("f_netTestWindow"); }

void FactoryMenu::touchCamTest() {
    mw()->changeWindow("f_camTestWindow");
    mw()->SendCommand(2030, 0, 0);
}

void FactoryMenu::touchCardTest() { mw()->changeWindow("f_cardTestWindow"); }
void FactoryMenu::touchFwVerTest() { mw()->changeWindow("f_verTestWindow"); }
void FactoryMenu::touchRtcTest() { mw()->changeWindow("f_rtcTestWindow"); }
void FactoryMenu::touchMemoryTest() { mw()->changeWindow("f_memoryTestWindow"); }
void FactoryMenu::touchMacRegTest() { mw()->changeWindow("f_macRegTestWindow"); }

void FactoryMenu::touchPingTest() {
    if (auto *ping = qobject_cast<PingTestWindow *>(mw()->getWindow("pingWindow")))
        ping->returnTitle = "factoryMenuWindow";
    mw()->changeWindow("pingWindow");
}

void FactoryMenu::touchRestart() { mw()->SendCommand(4043, 0, 0); }

void FactoryMenu::touchMemoryReset() { mw()->SendCommand(4045, 0, 0); }

void FactoryMenu::touchReboot() {
    DialogForm *ask = new DialogForm(this, 5000);
    ask->setObjectName("rebootPopup");
    ask->setInfoText("기기를 재시작 하시겠습니까?");
    ask->setButtonType(DialogForm::ButtonConfirm | DialogForm::ButtonCancel);
    if (ask->exec() == QDialog::Accepted)
        mw()->SendCommand(1958, 0, 0, 0, nullptr);
}

void FactoryMenu::pingTestStart() {
    tryNumber = 1;
    successCount = doPingTest() ? 1 : 0;
    progress->setInfoText(QString("%1\n(%2/%3)").arg("PING 시험을 실행하시려면\n목적지 주소를 입력해 주세요.").arg(tryNumber).arg(4));
    progress->show();
    pingTimer.start(1000);
}

void FactoryMenu::pingTestUpdate() {
    pingTimer.stop();
    int t = tryNumber++;
    if (t > 3) {
        progress->hide();
        DialogForm *result = new DialogForm(this, 1000);
        result->setObjectName("pingResult");
        result->setButtonType(DialogForm::ButtonNone);
        if (successCount > 0)
            result->setInfoText(QString("%1\n(%2 %3/%4 %5)")
                                    .arg("통신상태가 양호합니다.", "성공")
                                    .arg(successCount)
                                    .arg("시도")
                                    .arg(4));
        else
            result->setInfoText("응답이 없습니다.\n통신상태를 확인해 주세요.");
        resultPopup = result;
        result->show();
        return;
    }
    if (doPingTest())
        successCount++;
    progress->setInfoText(QString("%1\n(%2/%3)").arg("PING 시험 중입니다.").arg(tryNumber).arg(4));
    progress->show();
    pingTimer.start(1000);
}

int FactoryMenu::doPingTest() { return PingTool::pingOnce(pingDestination, 250) ? 1 : 0; }
