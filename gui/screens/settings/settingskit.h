// What the settings screens share: their top bars and rows, the UI texts,
// the three popup forms and the keypad focus of their fields.
#pragma once
#include <initializer_list>

#include <QComboBox>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "dialogform.h"
class MenuButtonDepth2;
class MenuButtonDepth3;
class PlusMinusButton;
class ScrollMenuForm;
class TextEdit;
class TopDepth_2depth;
class TopDepth_3depth;
class TopMenu;
class WindowForm;

namespace SettingsKit {

QString text(const char *key);
void setText(QLabel *label, const char *key);
// Empties the list and fills it with the texts of the keys (literals when plain).
void fill(QComboBox *box, std::initializer_list<const char *> keys, bool literal = false);
// Sound 203, as error and failure popups play it first.
void failSound();

// The drop shadow under a second bar.
void dropShadow(QWidget *bar);
// Back arrow on the left, home on the right.
TopMenu *topMenu(WindowForm *screen);
// A menu screen's frame: its dark ground, the top bar wired to the screen's
// prevButtonTouch() and homeButtonTouch(), and the second bar with its icon.
TopDepth_2depth *menuFrame(WindowForm *screen, const char *icon);
// The second bar with its save button (icon 2) connected to `slot`.
TopDepth_3depth *saveBar(WindowForm *screen, const char *slot);
// The second bar with its icon and drop shadow, no button.
TopDepth_2depth *menuBar(WindowForm *screen, const char *icon);
// The second bar of the time-window screens, its save button connected to `slot`.
TopDepth_2depth *windowBar(WindowForm *screen, const char *icon, const char *slot);
// The scrolling list below the two bars (y 175, 625 high) and its row layout.
ScrollMenuForm *scrollList(WindowForm *screen, QVBoxLayout **rows);
// A settings row named `name` with its controls at the right, added to `rows`.
MenuButtonDepth3 *row(QVBoxLayout *rows, const char *name, std::initializer_list<QWidget *> controls);
// A menu row named `name` leading on, added to `rows`.
MenuButtonDepth2 *menuRow(QVBoxLayout *rows, const char *name);
// A control of the given size, named.
template <class T> T *control(const char *name, int w, int h) {
    T *c = new T;
    c->setObjectName(name);
    c->setFixedSize(w, h);
    return c;
}

// A value stepper within [min, max].
PlusMinusButton *stepper(const char *name, int w, int h, int min, int max, int step);

// A message that closes itself after 5 s, a new popup per message.
DialogForm *message(QWidget *screen, const QString &text);
// Confirm or cancel, 5 s, modal; running out counts as cancel.
bool ask(QWidget *screen, const QString &text);

// The popup a screen owns: made on first use, no buttons, closed by its own
// timer or by close().
class ScreenPopup : public QObject {
    Q_OBJECT
  public:
    explicit ScreenPopup(QWidget *screen);
    void show(const QString &text, int seconds);
    void close();
    bool isShown() const { return shown; }
    DialogForm *form() const { return popup; }

  private:
    QWidget *screen;
    QPointer<DialogForm> popup;
    QTimer timer;
    bool shown = false;
};

class ScreenPopup;
// The owned popup of the face and screen settings: kinds 1 saving, 2 saved,
// 3 out of range and 4 incomplete (both with sound 203).
void showSettingsPopup(ScreenPopup *popup, int kind, int seconds);

// A time-window field ("HH:MM~HH:MM", every digit optional).
TextEdit *rangeField(const char *name, int width);
// The message of a time-window screen: kinds 1-7 shared, from 8 on the
// screen's own `keys` (keys[0] is kind 8); kinds 5 and 6 sound 203 first.
void rangePopup(QWidget *screen, int kind, std::initializer_list<const char *> keys);

// The keypad of the settings fields: a key press restarts the menu idle
// timer; a greyed field that takes input gets the keypad like an enabled
// one (the field does the hand-over itself when enabled).
class KeypadFocus : public QObject {
    Q_OBJECT
  public:
    KeypadFocus(QObject *parent, bool greyTakesInput) : QObject(parent), greyTakesInput(greyTakesInput) {}
    void watch(TextEdit *field);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void open(TextEdit *field);
    void restore();

    bool greyTakesInput;
    QPointer<ScrollMenuForm> shrunk;
    int savedHeight = 0;
};

} // namespace SettingsKit
