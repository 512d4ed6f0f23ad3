#include "f_vertest.h"

#include <string.h>

#include "pmapi.h"
#include "shell.h"

namespace {

// A text field of the snapshot: up to its first zero byte, never past it.
QString field(const uint8_t *menu, int offset, int size) {
    const char *p = (const char *)menu + offset;
    return QString::fromUtf8(p, (int)strnlen(p, (size_t)size));
}

QString nibbles(uint8_t b) { return QString::asprintf("V%d.%d", b >> 4, b & 15); }

} // namespace

f_verTest::f_verTest(QWidget *parent, QString title)
    : FactoryFrame(parent, title, "Device Version", Look{}) {
    PmFont font{"Noto Sans CJK KR", "100"};
    QString initial = font.getHtml(white("1.0"));
    QLabel **labels[] = {&fwLabel, &miLabel, &hwLabel, &serialLabel};
    const char *names[] = {"fwLabel", "miLabel", "hwLabel", "serialLabel"};
    for (int i = 0; i < 4; i++) {
        *labels[i] = valueLabel(initial);
        (*labels[i])->setObjectName(names[i]);
    }
    addRow("F.W Version", fwLabel, true, -1.4);
    MenuButtonDepth3 *micom = addRow("Micom Version", miLabel, false, -1.4);
    addRow("H.W Version", hwLabel, true, -1.4);
    addRow("Reader Serial", serialLabel, true, -1.4);
    connect(micom, SIGNAL(selected()), this, SLOT(micomUpdate()));
}

void f_verTest::setFwVer(QString v) { fwLabel->setText(white(v)); }
void f_verTest::setMiVer(QString v) { miLabel->setText(white(v)); }
void f_verTest::setHwVer(QString v) { hwLabel->setText(white(v)); }
void f_verTest::setSerialId(QString v) { serialLabel->setText(white(v)); }

void f_verTest::showEvent(QShowEvent *) {
    factorySend(4031, 0, 0);
    if (Shell *mw = Shell::get())
        mw->GetGuiMenu(menu);
    QStringList lines = field(menu, 48, 30).split('\n');
    QString fw = lines.value(0);
    for (int i = 1; i < lines.size(); i++)
        fw += QString("<br>%1").arg(lines[i]);
    setFwVer(fw);
    setMiVer(nibbles(menu[102]));
    setHwVer(nibbles(menu[105]));
    setSerialId(field(menu, 322, 11));
}

void f_verTest::hideEvent(QHideEvent *) { factorySend(4031, 1, 0); }

void f_verTest::micomUpdate() { factorySend(4046, 0, 0); }
