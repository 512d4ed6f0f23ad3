#include "combobox.h"

#include <QGuiApplication>

ComboBox::ComboBox(QWidget *parent) : QComboBox(parent) {
    listView = new QListView(this);
    QFont f("Noto Sans CJK KR");
    f.setPixelSize(28);
    f.setLetterSpacing(QFont::AbsoluteSpacing, -1.4);
    setFont(f);
    listView->setFont(f);
    setLayoutDirection(Qt::RightToLeft);
    // The field is right to left for its arrow; its rows are text, which a
    // right-to-left paragraph would turn round ("10 s" as "s 10").
    listView->setLayoutDirection(Qt::LeftToRight);
    listView->setTextElideMode(Qt::ElideNone);
    setView(listView);
    // The list's rows are transparent over the board's one surface; a PC's
    // X window has no surface under them and draws them white.
    if (QGuiApplication::platformName() == "xcb")
        listView->setStyleSheet("QListView { background : #000000; } QListView::item { background : #000000; } "
                                "QListView::item:selected:active { background : #30434C; }");
}

// Qt opens the list as wide as the field; a longer row would be cut. The
// wider list keeps the field's right edge and stays inside the window.
void ComboBox::showPopup() {
    QComboBox::showPopup();
    QWidget *popup = listView->window();
    if (popup == window())
        return;
    int chrome = popup->width() - listView->viewport()->width();
    int needed = listView->sizeHintForColumn(0) + chrome;
    if (needed <= popup->width())
        return;
    QRect r = popup->geometry();
    QRect bounds = window()->geometry();
    int w = qMin(needed, bounds.width());
    r.setLeft(r.right() - w + 1);
    if (r.left() < bounds.left())
        r.moveLeft(bounds.left());
    popup->setGeometry(r);
}
