#include "envisound_choice.h"

#include <QLabel>
#include <QVBoxLayout>

#include "menubuttondepth3.h"
#include "scrollmenuform.h"
#include "settingskit.h"
#include "shell.h"
#include "term/codes.h"
#include "topdepth_3depth.h"

using namespace SettingsKit;

static const char *const kTextStyle = "color : #b4c3d6;";

EnviSoundChoice::EnviSoundChoice(QWidget *parent, QString title, const Kind &k)
    : EnviSoundSection(parent, title), kind(k) {
    if (!kind.shadowedBar) {
        QWidget *background = new QWidget(this);
        background->setObjectName("background");
        background->setGeometry(0, 0, 480, 800);
        background->setAttribute(Qt::WA_StyledBackground, true);
        background->setStyleSheet("background:#3e4960;");
    }
    QVBoxLayout *layout = buildBars();
    if (kind.shadowedBar) {
        bar->raise();
        dropShadow(bar);
    }
    for (int i = 0; i < kind.rowKeys.size(); i++) {
        QLabel *mark = control<QLabel>(qPrintable(QString("mark%1").arg(i)), 212, 60);
        mark->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        mark->setStyleSheet(kTextStyle);
        QFont font("Noto Sans CJK KR");
        font.setPixelSize(26);
        mark->setFont(font);
        MenuButtonDepth3 *r = row(layout, qPrintable(QString("choice%1").arg(i)), {mark});
        r->setTitleStyleSheet(kTextStyle);
        r->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        connect(r, &MenuButtonDepth3::selected, this, [this, i] { changeSelectButton(i); });
        rows << r;
    }
}

void EnviSoundChoice::showEvent(QShowEvent *event) {
    WindowForm::showEvent(event);
    Shell *mw = Shell::get();
    mw->GetGuiMenu(menu);
    changeSelectButton(menu[kind.offset] - kind.firstValue);
    setText(bar->label, kind.titleKey);
    setText(bar->ic1_title, "TopMenu_Save");
    for (int i = 0; i < rows.size(); i++)
        setText(rows[i]->title, kind.rowKeys[i]);
}

// An index outside the rows marks none; its value is still what goes out,
// so a stored value that matches no row plays nothing and is saved as it was.
void EnviSoundChoice::changeSelectButton(int i) {
    for (int j = 0; j < rows.size(); j++)
        if (QLabel *mark = qobject_cast<QLabel *>(rows[j]->getCustomWidget(0)))
            mark->setText(j == i ? "O" : "");
    menu[kind.offset] = (uint8_t)(i + kind.firstValue);
    Shell::get()->SendCommand(MQ_GUI_SOUND_TEST, kind.testKind, menu[kind.offset], 0, nullptr);
}

void EnviSoundChoice::prevButtonTouch() { leave("enviSoundWindow"); }
void EnviSoundChoice::homeButtonTouch() { leave("stayWindow"); }

// The sample stops when the screen is left.
void EnviSoundChoice::leave(const char *title) {
    Shell *mw = Shell::get();
    mw->changeWindow(title);
    mw->SendCommand(MQ_GUI_SOUND_TEST, kind.testKind, 0, 0, nullptr);
}

void EnviSoundChoice::saveButtonTouch() { saveSection(); }
