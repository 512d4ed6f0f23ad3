#include "combobox.h"

ComboBox::ComboBox(QWidget *parent) : QComboBox(parent) {
    listView = new QListView(this);
    QFont f("Noto Sans CJK KR");
    f.setPixelSize(28);
    f.setLetterSpacing(QFont::AbsoluteSpacing, -1.4);
    setFont(f);
    listView->setFont(f);
    setLayoutDirection(Qt::RightToLeft);
    setView(listView);
}
