// What the enrolment steps share: their title bars, their popups, where a
// step goes next by the user's authentication method, and where a finished
// or refused enrolment returns to.
#pragma once
#include <stdint.h>

#include <QString>
#include <QWidget>

class DialogForm;
class TopMenu;
class TopDepth_3depth;
class StepBar;
class ScrollMenuForm;
class QLabel;

namespace Enrol {

// Methods that start with the card: card only, face or card, face and card.
inline bool withCard(uint8_t method) { return method == 0 || method == 2 || method == 3; }

// The common 100 px bar with the back arrow, at 0,0.
TopMenu *topBar(QWidget *parent);
// The third-level bar at 0,102 with the divider and both buttons hidden.
TopDepth_3depth *depthBar(QWidget *parent);
// The hidden four-step strip at 0,175 on the given step.
StepBar *stepBar(QWidget *parent, int step);

// The body at 0,175 (480 x 625): a centred prompt of at least `infoHeight`
// above a scrolling list of rows.
QWidget *promptAndList(QWidget *parent, int infoHeight, QLabel **info, ScrollMenuForm **list);

// A popup of `ms` with the text of `key` (none when key is null); buttons
// by the dialog's flags (0: none). Parented to the main window so that it
// outlives a screen change that follows it.
DialogForm *popup(const char *key, int ms, int buttons, bool backdrop);

// The end of a refused or finished enrolment: the user menu while the
// registration mode is off, else the standby screen after a live-view start.
void exitRuleR(const uint8_t *menu);

// The popup of a refused save (2920 with a result other than 0).
void saveRefused(unsigned char result);

// How long a step waits for the answer to a save.
constexpr int kSaveAnswerMs = 180000;

} // namespace Enrol
