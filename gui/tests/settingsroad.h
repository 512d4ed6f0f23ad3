// What the end-to-end settings tests read: the stored settings record and the
// popup a save ends in; and their fixture on the real daemons.
#pragma once
#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QTextDocumentFragment>

#include "dialogform.h"
#include "guitest.h"
#include "mainwindow.h"
#include "term/crypto.h"
#include "testsupport.h"
#include "../../main/tests/roads.h"

namespace settingsroad {

// The settings record of the board's file, or empty while its CRC does not hold.
inline std::string record(tt::Board &board) {
    std::string f = tt::readFile(board.path("/mnt/data/db_setenv.dat"));
    if (f.size() != 384)
        return "";
    const uint8_t *b = (const uint8_t *)f.data();
    uint32_t stored = b[12] | b[13] << 8 | b[14] << 16 | (uint32_t)b[15] << 24;
    return stored == crc32_ieee(b + 32, 352) ? f.substr(32) : "";
}

inline QString plain(const QString &html) { return QTextDocumentFragment::fromHtml(html).toPlainText(); }

// A shown popup with the text of key within ms. The text is looked up as the
// popup shows: a reset may change the language.
inline bool popupWith(MainWindow *mw, const char *key, int ms) {
    return gt::waitUntil([&] {
        QString t = plain(mw->getScript(key).script);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<DialogForm *>(w))
                if (d->isVisible() && plain(d->infoText->text()) == t)
                    return true;
        return false;
    }, ms);
}

// Whether the stored record holds these bytes (offsets in the record).
inline bool holds(tt::Board &board, const std::vector<std::pair<int, uint8_t>> &bytes) {
    std::string s = record(board);
    if (s.empty())
        return false;
    for (auto b : bytes)
        if ((uint8_t)s[(size_t)b.first] != b.second)
            return false;
    return true;
}

class Road : public peers::ScreenRoad {
  public:
    std::string settings() { return record(board); }
    bool popupWith(const char *key, int ms) { return settingsroad::popupWith(mw, key, ms); }
};

} // namespace settingsroad
