// Pieces shared by the USB screens: the stick's export folder, texts with a
// number, the self-closing message popup and the two title bars.
#pragma once
#include <QString>
#include <QWidget>

class DialogForm;
class TopMenu;

namespace UsbUi {

// The stick's export folder as the board (and term_main) names it.
extern const QString KTR01;

// The text of a UI-text entry.
QString text(const char *key);
// The entry's text with %1 replaced by n; a text without %1 gets it appended.
QString textWithNumber(const char *key, int n);
// A popup that closes itself after 5 s with the entry's text; sound 203 first
// when asked.
DialogForm *message(QWidget *parent, const char *key, bool sound);
// The top bar of these screens, back button shown; its buttons go to the
// screen's prevButtonTouch() and homeButtonTouch().
TopMenu *topBar(QWidget *screen);
// The dark ground under a screen's blocks.
void background(QWidget *screen);
// The drop shadow under a title bar.
void shadow(QWidget *bar);

} // namespace UsbUi
