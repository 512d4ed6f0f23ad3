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
    setView(listView);
    // The list's rows are transparent over the board's one surface; a PC's
    // X window has no surface under them and draws them white.
    if (QGuiApplication::platformName() == "xcb")
        listView->setStyleSheet("QListView { background : #000000; } QListView::item { background : #000000; } "
                                "QListView::item:selected:active { background : #30434C; }");
}
