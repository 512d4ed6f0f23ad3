#include "settingskit.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QScrollBar>

#include "dialogform.h"
#include "menubuttondepth2.h"
#include "menubuttondepth3.h"
#include "plusminusbutton.h"
#include "pmapi.h"
#include "scrollmenuform.h"
#include "shell.h"
#include "textedit.h"
#include "topdepth_2depth.h"
#include "topdepth_3depth.h"
#include "topmenu.h"
#include "windowform.h"

namespace SettingsKit {

static const int kKeypadHeight = 322;
static const int kListHeight = 625;
static const char *const kTitleStyle = "color : #ffffff;";

QString text(const char *key) {
    return Shell::get()->getScript(key).script;
}

void setText(QLabel *label, const char *key) {
    Pm::setText(label, Shell::get()->getScript(key));
}

void fill(QComboBox *box, std::initializer_list<const char *> keys, bool literal) {
    box->clear();
    for (const char *k : keys)
        box->addItem(literal ? QString::fromUtf8(k) : text(k));
}

void failSound() {
    Shell::get()->PlaySound(203);
}

void dropShadow(QWidget *bar) {
    QGraphicsDropShadowEffect *e = new QGraphicsDropShadowEffect(bar);
    e->setBlurRadius(10);
    e->setOffset(0, 5);
    e->setColor(QColor(0, 0, 0, 100));
    bar->setGraphicsEffect(e);
}

TopMenu *topMenu(WindowForm *screen) {
    TopMenu *top = new TopMenu(screen);
    top->setObjectName("top");
    top->setGeometry(0, 0, 480, 100);
    top->setLeftButtonImage("/ktr1/image/left_arrow.png");
    top->setLeftButtonVisible(true);
    return top;
}

ScrollMenuForm *scrollList(WindowForm *screen, QVBoxLayout **rows) {
    ScrollMenuForm *list = new ScrollMenuForm(screen);
    list->setObjectName("list");
    list->setGeometry(0, 175, 480, kListHeight);
    QVBoxLayout *layout = new QVBoxLayout;
    layout->setAlignment(Qt::AlignTop);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    list->setMenuLayout(layout);
    *rows = layout;
    return list;
}

MenuButtonDepth3 *row(QVBoxLayout *rows, const char *name, std::initializer_list<QWidget *> controls) {
    MenuButtonDepth3 *r = new MenuButtonDepth3;
    r->setObjectName(name);
    r->setMinimumHeight(108);
    r->setTitleStyleSheet(kTitleStyle);
    for (QWidget *c : controls)
        r->addCustomWidget(c);
    rows->addWidget(r);
    return r;
}

MenuButtonDepth2 *menuRow(QVBoxLayout *rows, const char *name) {
    MenuButtonDepth2 *r = new MenuButtonDepth2;
    r->setObjectName(name);
    r->setTitleStyleSheet(kTitleStyle);
    rows->addWidget(r);
    return r;
}

PlusMinusButton *stepper(const char *name, int w, int h, int min, int max, int step) {
    PlusMinusButton *p = control<PlusMinusButton>(name, w, h);
    p->setMinVal(min);
    p->setMaxVal(max);
    p->setUnitSize(step);
    p->setLabelStyleSheet(kTitleStyle);
    return p;
}

DialogForm *message(QWidget *screen, const QString &text) {
    DialogForm *d = new DialogForm(screen, 5000);
    d->setButtonType();
    d->setInfoText(text);
    d->show();
    return d;
}

bool ask(QWidget *screen, const QString &text) {
    QPointer<DialogForm> d = new DialogForm(screen, 5000);
    d->setInfoText(text);
    d->setButtonType(DialogForm::ButtonConfirm | DialogForm::ButtonCancel);
    bool yes = d->exec() == QDialog::Accepted;
    if (d)
        d->deleteLater();
    return yes;
}

ScreenPopup::ScreenPopup(QWidget *screen) : QObject(screen), screen(screen) {
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, &ScreenPopup::close);
}

void ScreenPopup::show(const QString &text, int seconds) {
    if (seconds != 0)
        timer.start(seconds * 1000);
    else
        timer.stop();
    if (!popup) {
        popup = new DialogForm(screen, 0);
        popup->setButtonType();
        popup->setHideOnly(true);
    }
    popup->setInfoText(text);
    popup->show();
    popup->raise();
    shown = true;
}

void ScreenPopup::close() {
    if (!shown)
        return;
    timer.stop();
    if (popup)
        popup->hide();
    shown = false;
}

// The second bar of the settings screens with a save button.
TopDepth_3depth *saveBar(WindowForm *screen, const char *slot) {
    TopDepth_3depth *bar = new TopDepth_3depth(screen);
    bar->setObjectName("bar");
    bar->setGeometry(0, 102, 480, 73);
    bar->setIcon_1Visible(false);
    bar->setDividedVisible(false);
    bar->setIcon_2("/usr/img/ktr/resources/icons/top_depth/btn_gnb_save.png");
    QObject::connect(bar, SIGNAL(pressBtn2()), screen, slot);
    return bar;
}

// Kinds 1 saving, 2 saved, 3 out of range, 4 incomplete.
void showSettingsPopup(ScreenPopup *popup, int kind, int seconds) {
    static const char *const keys[5] = {"", "ListItem_SavingConfiguring", "ListItem_ConfigurationComplete",
                                        "ListItem_InputExceedRange", "ListItem_CheckInputRange"};
    if (kind == 3 || kind == 4)
        failSound();
    popup->show(kind >= 1 && kind <= 4 ? text(keys[kind]) : QString(), seconds);
}

TextEdit *rangeField(const char *name, int width) {
    TextEdit *f = control<TextEdit>(name, width, 56);
    f->setInputMask("00:00~00:00");
    return f;
}

void rangePopup(QWidget *screen, int kind, std::initializer_list<const char *> keys) {
    static const char *const shared[8] = {"",
                                          "ListItem_SetATime",
                                          "ListItem_SetATime",
                                          "ListItem_SetATime",
                                          "ListItem_SetATime",
                                          "ListItem_StartimeEndtimeSame",
                                          "ListItem_IntimeOuttimeSame",
                                          "ListItem_ConfigurationComplete"};
    QString t;
    if (kind >= 1 && kind <= 7)
        t = text(shared[kind]);
    else if (kind >= 8 && kind - 8 < (int)keys.size())
        t = text(keys.begin()[kind - 8]);
    if (kind == 5 || kind == 6)
        failSound();
    message(screen, t);
}

// The second bar of the two time-window screens.
TopDepth_2depth *menuBar(WindowForm *screen, const char *icon) {
    TopDepth_2depth *bar = new TopDepth_2depth(screen);
    bar->setObjectName("bar");
    bar->setGeometry(0, 102, 480, 73);
    bar->setIcon_2(icon);
    dropShadow(bar);
    return bar;
}

TopDepth_2depth *menuFrame(WindowForm *screen, const char *icon) {
    QWidget *background = new QWidget(screen);
    background->setObjectName("background");
    background->setGeometry(0, 0, 480, 800);
    background->setFont(QFont("Noto Sans CJK KR Medium"));
    TopMenu *top = topMenu(screen);
    QObject::connect(top, SIGNAL(leftButtonTouch()), screen, SLOT(prevButtonTouch()));
    QObject::connect(top, SIGNAL(rightButtonTouch()), screen, SLOT(homeButtonTouch()));
    return menuBar(screen, icon);
}

TopDepth_2depth *windowBar(WindowForm *screen, const char *icon, const char *slot) {
    TopDepth_2depth *bar = menuBar(screen, icon);
    bar->setBtnIcon("/usr/img/ktr/resources/icons/top_depth/btn_gnb_save.png");
    bar->setBtnVisible(true);
    QObject::connect(bar, SIGNAL(pressBtn()), screen, slot);
    return bar;
}

void KeypadFocus::watch(TextEdit *field) {
    field->installEventFilter(this);
    // The keypad writes into the field without key events.
    connect(field, &QLineEdit::textEdited, this, [] { Shell::get()->ResetMenuTimer(); });
}

bool KeypadFocus::eventFilter(QObject *watched, QEvent *event) {
    TextEdit *field = qobject_cast<TextEdit *>(watched);
    if (!field)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        Shell::get()->ResetMenuTimer();
        break;
    case QEvent::FocusIn:
    case QEvent::MouseButtonPress:
        if (greyTakesInput && field->getDisabled())
            open(field);
        break;
    case QEvent::FocusOut:
    case QEvent::Hide:
        if (shrunk) {
            restore();
            Shell::get()->removeTouchKey();
        }
        break;
    default:
        break;
    }
    return false;
}

// The same hand-over as an enabled field's: 322 pixels less for the list,
// the keypad up, the field's row scrolled to the bottom of what is left.
void KeypadFocus::open(TextEdit *field) {
    Shell *mw = Shell::get();
    mw->setTouchKeyOpt(field->getOptKey());
    mw->showTouchKey();
    QWidget *rowWidget = nullptr;
    for (QWidget *p = field->parentWidget(); p; p = p->parentWidget()) {
        if (!rowWidget && qobject_cast<MenuButtonDepth3 *>(p))
            rowWidget = p;
        if (ScrollMenuForm *form = qobject_cast<ScrollMenuForm *>(p)) {
            if (!shrunk) {
                shrunk = form;
                savedHeight = form->height();
                form->setFixedHeight(qMax(0, savedHeight - kKeypadHeight));
            }
            break;
        }
    }
    if (!shrunk || !rowWidget)
        return;
    QPointer<ScrollMenuForm> form = shrunk;
    QPointer<QWidget> r = rowWidget;
    QTimer::singleShot(0, this, [form, r] {
        if (form && r)
            form->verticalScrollBar()->setValue(r->y() + r->height() - form->scrollArea()->viewport()->height());
    });
}

void KeypadFocus::restore() {
    shrunk->setMinimumHeight(0);
    shrunk->setMaximumHeight(QWIDGETSIZE_MAX);
    shrunk->resize(shrunk->width(), savedHeight);
    shrunk = nullptr;
}

} // namespace SettingsKit
