// Pieces the service and information screens share: the menu frame (top bar,
// depth bar, list), information rows, message popups and the record readers.
#pragma once
#include <stdint.h>

#include <QLabel>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

class MenuButtonDepth3;
class ScrollMenuForm;
class TopDepth_2depth;
class TopDepth_3depth;
class TopMenu;

namespace Svc {

struct MenuFrame {
    QWidget *background = nullptr;
    TopMenu *top = nullptr;
    TopDepth_2depth *top2 = nullptr;  // one of the two depth bars
    TopDepth_3depth *top3 = nullptr;
    ScrollMenuForm *center = nullptr;
    QVBoxLayout *rows = nullptr;
};

// Background, top bar with its back button, a depth bar at y 102 and the
// list from y 175; the rows' layout is top-aligned without margins.
MenuFrame buildMenuFrame(QWidget *screen, bool thirdDepth, int spacing = 0,
                         const char *backgroundName = "background");

// The depth bar's drop shadow; the bar and then the top bar are raised.
void shadowDepthBar(const MenuFrame &f);
// A settings row with `control` on its right; the row is named `key`.
MenuButtonDepth3 *addRow(QVBoxLayout *rows, const char *key, QWidget *control);
// A read-only row with a right-aligned value label named `key`_value.
QLabel *addInfoRow(QVBoxLayout *rows, const char *key);
// Row titles from their UI-text keys (the rows' object names).
void setRowTitle(MenuButtonDepth3 *row);
// A value label: the style and template of "Arg_LabelVoid", %1 = value.
void setValue(QLabel *label, const QString &value);
// Sound 203 and a 5 s popup with the UI text of `key` over `parent`.
void showError(QWidget *parent, const char *key);
// A 5 s popup without sound.
void showNote(QWidget *parent, const char *key);
// A NUL-terminated text of at most `size` bytes.
QString fixedText(const uint8_t *p, int size);
// "V<high nibble>.<low nibble>".
QString nibbleVersion(uint8_t b);

} // namespace Svc
