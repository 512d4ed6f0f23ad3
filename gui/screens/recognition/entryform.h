// The form the administrator-password and customer-number screens share: a
// title bar, a depth bar with the confirm button, a prompt and one centred
// field on the keypad.
#pragma once
#include <QLabel>
#include <QWidget>

class TextEdit;
class TopDepth_3depth;
class TopMenu;

struct EntryForm {
    QWidget *body;
    TopMenu *top;
    TopDepth_3depth *top_depth;
    QWidget *center;
    QLabel *info;
    TextEdit *uid;

    void setupUi(QWidget *screen);
    // The field's own style; the screens apply it again on every show.
    static const char *fieldStyle;
};

// The idle timer of such a field: a key press restarts it with 10 s. Never
// consumes the event.
void entryFieldEvent(TextEdit *field, QEvent *event);
