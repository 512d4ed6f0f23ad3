#include "pmapi.h"

#include <QFont>
#include <QStringList>

static const char *kBodyHtml = "<html><head/><body style=' line-height:%1%;'>%2</body></html>";

// A pixel size of 0 or less leaves the font's default size.
static QFont styledFont(const QString *family, int pixelSize, qreal letter) {
    QFont f;
    if (family)
        f.setFamily(*family);
    if (pixelSize > 0)
        f.setPixelSize(pixelSize);
    f.setLetterSpacing(QFont::AbsoluteSpacing, letter);
    return f;
}

QString PmFont::getHtml(QString text) {
    return "<p style='; line-height : " + lineHeight + ";" + "'>" + text + "</p>";
}

namespace Pm {

void setText(QLabel *label, ScriptHandler::Script entry) {
    if (!label)
        return;
    QFont f = styledFont(&entry.fontFamily, (int)entry.size, entry.letter);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setText(QString(kBodyHtml).arg(QString::number(entry.height, 'g', 6)).arg(entry.script));
    label->setFont(f);
}

void setText(QLabel *label, ss style) {
    if (!label)
        return;
    QFont f = styledFont(nullptr, style.pixelSize, style.letterSpacing);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    QString text = style.text ? QString::fromUtf8(style.text) : QString();
    label->setText(QString(kBodyHtml).arg(style.lineHeight).arg(text));
    label->setFont(f);
}

void setText(TextEdit *, ss) {}

void setFont(QLabel *label, ss style) {
    if (!label)
        return;
    label->setFont(styledFont(nullptr, style.pixelSize, style.letterSpacing));
    label->setTextInteractionFlags(Qt::NoTextInteraction);
}

QString getText(QLabel *label, ss style) {
    QString text = style.text ? QString::fromUtf8(style.text) : QString();
    if (label) {
        label->setFont(styledFont(nullptr, style.pixelSize, style.letterSpacing));
        label->setTextFormat(Qt::RichText);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
    }
    return QString(kBodyHtml).arg(style.lineHeight).arg(text);
}

void setStyleSheet(QWidget *widget, QString property, QString value, bool add) {
    if (!widget)
        return;
    QStringList parts = widget->styleSheet().split("\n", Qt::KeepEmptyParts);
    QString sheet;
    bool matched = false;
    for (QString part : parts) {
        int colon = part.indexOf(':');
        QString key = (colon < 0 ? part : part.left(colon)).trimmed();
        if (key == property) {
            part = key + " : " + value + ";";
            matched = true;
        }
        sheet += part + "\n";
    }
    if (add && !matched)
        sheet += property + " : " + value + ";";
    widget->setStyleSheet(sheet);
}

int getBetweenTime(QString, QString *, QString *) { return 0; }

} // namespace Pm
