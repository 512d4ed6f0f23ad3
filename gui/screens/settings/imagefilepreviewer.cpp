#include "imagefilepreviewer.h"

#include <QFont>
#include <QPixmap>

#include "boardpath.h"

ImageFilePreViewer::ImageFilePreViewer(QWidget *parent) : WidgetButton(parent) {
    setObjectName("ImageFilePreViewer");
    resize(174, 290);
    image = new QLabel(this);
    image->setObjectName("image");
    image->setGeometry(0, 0, 174, 290);
    image->setScaledContents(true);
    tag = new QLabel(this);
    tag->setObjectName("tag");
    tag->setGeometry(122, 12, 40, 40);
    tag->setAlignment(Qt::AlignCenter);
    QFont f("Noto Sans CJK KR");
    f.setPixelSize(28);
    f.setWeight(63);
    f.setLetterSpacing(QFont::AbsoluteSpacing, -1.3);
    tag->setFont(f);
    tag->hide();
}

void ImageFilePreViewer::load() { image->setPixmap(QPixmap(boardPath(imagePath))); }

void ImageFilePreViewer::setImage(QString path) {
    imagePath = path;
    load();
}

void ImageFilePreViewer::setTagNumber(int n) {
    tagNumber = n;
    tag->setText(QString::number(n));
    tag->setVisible(n >= 1);
    tag->setStyleSheet(n >= 1 ? tagSelected : tagNormal);
    image->setStyleSheet(n >= 1 ? imageSelected : imageNormal);
}

void ImageFilePreViewer::showEvent(QShowEvent *event) {
    load();
    WidgetButton::showEvent(event);
}

// Hidden thumbnails hold no picture data.
void ImageFilePreViewer::hideEvent(QHideEvent *event) {
    image->setPixmap(QPixmap());
    WidgetButton::hideEvent(event);
}
