// The frame of the older registration screens (a chain of windows that each
// open the next; nothing in the shell opens them): background, top bar,
// title bar and step strip, fixed Korean texts through Qt's translate.
#pragma once
#include <QLabel>
#include <QMainWindow>
#include <QString>

class TopMenu;
class WidgetButton;

namespace OldReg {

// A picture of these screens: a relative or ":/" name is looked up under
// the board's icon folder, as the other pictures of these screens are.
QString picture(const QString &name);

QLabel *label(QWidget *parent, const char *name, const QRect &geometry, const QString &text, int px, int weight,
              double spacing, const char *colour);
QWidget *box(QWidget *parent, const char *name, const QRect &geometry, const char *style);
// 480 x 800, named after the class, window title "MainWindow".
QWidget *central(QMainWindow *w, const char *className);
TopMenu *topBar(QWidget *parent);
// The title bar at y: "사용자 등록" at the left, the marks at the right.
QWidget *titleBar(QWidget *parent, const char *context, int y, bool nextMark);
// The four step cells at 0,175 with step `step` current.
QWidget *stepStrip(QWidget *parent, int step);
WidgetButton *touchArea(QWidget *parent, const char *name, const QRect &geometry);
// Opens `next` in place of `self`, which goes once the event loop is back.
void hand(QMainWindow *self, QWidget *next);

} // namespace OldReg
