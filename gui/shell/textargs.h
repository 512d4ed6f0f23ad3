// Fills the %1, %2 ... placeholders of a UI text in one pass, so that a value
// holding "%2" (a user's name, say) is never filled again; placeholders with
// no value stay as they are.
#pragma once
#include <QString>
#include <QStringList>

inline QString fillArgs(const QString &text, const QStringList &values) {
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); i++) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1].isDigit()) {
            int n = text[i + 1].digitValue();
            if (n >= 1 && n <= values.size()) {
                out += values[n - 1];
                i++;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}
