// Text rendering helpers: a UI-text entry or a fixed style on a label.
#pragma once
#include <QLabel>
#include <QString>

#include "scripthandler.h"

class TextEdit;

// A fixed text style passed by value.
struct ss {
    int pixelSize;
    int lineHeight;     // percent
    int letterSpacing;  // absolute, pixels
    const char *text;   // NUL-terminated UTF-8, owned by the caller; may be null
};

struct PmFont {
    QString family;
    QString lineHeight;
    QString getHtml(QString text);
};

namespace Pm {
void setText(QLabel *label, ScriptHandler::Script entry);
void setText(QLabel *label, ss style);
void setText(TextEdit *field, ss style);
void setFont(QLabel *label, ss style);
QString getText(QLabel *label, ss style);
void setStyleSheet(QWidget *widget, QString property, QString value, bool add);
int getBetweenTime(QString, QString *, QString *);
} // namespace Pm
