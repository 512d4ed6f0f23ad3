#include "usboutlogdate.h"

#include <QDate>
#include <QEvent>
#include <QStringList>
#include <QVBoxLayout>

#include "boardpath.h"
#include "menubuttondepth3.h"
#include "pmapi.h"
#include "scrollmenuform.h"
#include "shell.h"
#include "term/codes.h"
#include "textedit.h"
#include "topdepth_3depth.h"
#include "topmenu.h"
#include "usbscreens.h"

namespace {

struct Ymd {
    int y = 0, m = 0, d = 0;
};

Ymd parse(const QString &text) {
    const QStringList parts = text.split('-', Qt::SkipEmptyParts);
    Ymd r;
    if (parts.size() > 0)
        r.y = parts[0].toInt() % 100;
    if (parts.size() > 1)
        r.m = parts[1].toInt();
    if (parts.size() > 2)
        r.d = parts[2].toInt();
    return r;
}

// 29 February counts in leap years, as the clock screen takes it.
bool beyondRange(const Ymd &v) {
    static const int days[] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (v.m > 12)
        return true;
    int limit = days[v.m];
    if (v.m == 2 && QDate::isLeapYear(2000 + v.y))
        limit = 29;
    return v.d > limit;
}

} // namespace

UsbOutLogDate::UsbOutLogDate(QWidget *parent, QString title) : WindowForm(parent, title) {
    setObjectName("UsbOutLogDate");
    setGeometry(0, 0, 480, 800);
    top = UsbUi::topBar(this);

    topDepth = new TopDepth_3depth(this);
    topDepth->setObjectName("top_depth");
    topDepth->setGeometry(0, 102, 480, 73);
    QFont f("Noto Sans CJK KR");
    f.setPixelSize(25);
    f.setWeight(63);
    f.setLetterSpacing(QFont::AbsoluteSpacing, -1.3);
    topDepth->setTitleFont(f);
    topDepth->setTitle(QString::fromUtf8("기간 설정"));
    topDepth->setIcon_1Visible(false);
    topDepth->setDividedVisible(false);
    topDepth->setIcon_2("/usr/img/ktr/resources/icons/top_depth/btn_gnb_save.png");
    connect(topDepth, SIGNAL(pressBtn2()), this, SLOT(nextButtonTouch()));

    list = new ScrollMenuForm(this);
    list->setObjectName("center");
    list->setGeometry(0, 175, 480, listHeight);
    list->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto *column = new QVBoxLayout;
    column->setAlignment(Qt::AlignTop);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    startField = new TextEdit;
    startField->setObjectName("startDate");
    endField = new TextEdit;
    endField->setObjectName("endDate");
    startRow = addRow("Button_StartDate", startField);
    endRow = addRow("Button_EndDate", endField);
    allRow = addRow("Button_ExportAllLog", nullptr);
    for (MenuButtonDepth3 *r : {startRow, endRow, allRow})
        column->addWidget(r);
    list->setMenuLayout(column);
    connect(allRow, SIGNAL(selected()), this, SLOT(allOutTouch()));
}

MenuButtonDepth3 *UsbOutLogDate::addRow(const char *name, TextEdit *field) {
    auto *row = new MenuButtonDepth3;
    row->setObjectName(name);
    row->setFixedHeight(106);
    row->setTitleStyleSheet("color : #ffffff;");
    if (field) {
        field->setFixedSize(212, 56);
        field->setInputMask("0000-00-00");
        field->installEventFilter(this);
        row->addCustomWidget(field);
    }
    return row;
}

void UsbOutLogDate::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    Pm::setText(topDepth->label, mw->getScript("TopDepthTitle_ExportLogData"));
    Pm::setText(startRow->title, mw->getScript("Button_StartDate"));
    Pm::setText(endRow->title, mw->getScript("Button_EndDate"));
    Pm::setText(allRow->title, mw->getScript("Button_ExportAllLog"));
    Pm::setText(topDepth->ic1_title, mw->getScript("TopMenu_Next"));
    topDepth->setIcon_2Visible(true);
    const QString today = boardNow().date().toString("yyyy-MM-dd");
    startField->setText(today);
    endField->setText(today);
}

void UsbOutLogDate::hideEvent(QHideEvent *event) { WindowForm::hideEvent(event); }

// The fields hand the keypad over themselves; a key only keeps the menu open.
bool UsbOutLogDate::eventFilter(QObject *watched, QEvent *event) {
    if ((watched == startField || watched == endField) && event->type() == QEvent::KeyPress)
        Shell::get()->ResetMenuTimer();
    return WindowForm::eventFilter(watched, event);
}

int UsbOutLogDate::setDate(QString start, QString end) {
    if (start.size() < 10 || end.size() < 10)
        return 0;
    const Ymd s = parse(start), e = parse(end);
    if (beyondRange(s) || beyondRange(e))
        return -1;
    if (s.d == 0 || s.m == 0 || e.m == 0 || e.d == 0)
        return 0;
    if (QDate(2000 + s.y, s.m, s.d) > QDate(2000 + e.y, e.m, e.d))
        return 0;
    const char range[6] = {(char)s.y, (char)s.m, (char)s.d, (char)e.y, (char)e.m, (char)e.d};
    Shell::get()->SendCommand(MQ_GUI_USB_SET_DATA, 9, 1, sizeof range, range);
    return 1;
}

void UsbOutLogDate::nextButtonTouch() {
    Shell *mw = Shell::get();
    const int r = setDate(startField->text(), endField->text());
    if (r == 1) {
        // After the switch, which would start the idle timer again.
        mw->changeWindow("usbMenuWindow");
        mw->StopMenuTimer();
    } else {
        ShowPopup(r == -1 ? 2 : 3);
    }
}

void UsbOutLogDate::allOutTouch() {
    Shell *mw = Shell::get();
    mw->changeWindow("usbMenuWindow");
    mw->StopMenuTimer();
    mw->SendCommand(MQ_GUI_USB_SET_DATA, 1, 1);
}

void UsbOutLogDate::ShowPopup(int code, int) {
    if (code == 2)
        UsbUi::message(this, "ListItem_InputExceedRange", true);
    else if (code == 3)
        UsbUi::message(this, "ListItem_CheckInputRange", true);
}

void UsbOutLogDate::prevButtonTouch() { Shell::get()->changeWindow("usbMenuWindow"); }

void UsbOutLogDate::homeButtonTouch() { Shell::get()->changeWindow("stayWindow"); }
