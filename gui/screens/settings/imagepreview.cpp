#include "imagepreview.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPixmap>
#include <QVBoxLayout>

#include "boardpath.h"
#include "labelbutton.h"

ImagePreview::ImagePreview(QWidget *parent) : QWidget(parent) {
    setObjectName("ImagePreview");
    resize(480, 337);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(15);
    column->setContentsMargins(30, 0, 30, 20);
    auto *line = new QHBoxLayout;
    line->setSpacing(64);
    line->setContentsMargins(0, 0, 0, 0);
    prevButton = new LabelButton(this);
    prevButton->setObjectName("prevButton");
    prevButton->setMaximumSize(60, 60);
    prevButton->setScaledContents(true);
    image = new QLabel(this);
    image->setObjectName("image");
    image->setMaximumSize(172, 290);
    image->setScaledContents(true);
    image->setAlignment(Qt::AlignCenter);
    nextButton = new LabelButton(this);
    nextButton->setObjectName("nextButton");
    nextButton->setMaximumSize(60, 60);
    nextButton->setScaledContents(true);
    line->addWidget(prevButton);
    line->addWidget(image);
    line->addWidget(nextButton);
    column->addLayout(line);
    caption = new QLabel(this);
    caption->setObjectName("caption");
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    caption->setStyleSheet("color : #b4c3d6;");
    column->addWidget(caption);
    connect(prevButton, SIGNAL(selected()), this, SLOT(touchPrev()));
    connect(nextButton, SIGNAL(selected()), this, SLOT(touchNext()));
}

QString ImagePreview::currentName() const {
    return index >= 0 && index < files.size() ? files[index].fileName() : QString();
}

void ImagePreview::setButtons(bool p, bool n) {
    prevOff = p;
    nextOff = n;
    prevButton->setDisabled(p);
    nextButton->setDisabled(n);
}

void ImagePreview::setImagePath(QString path) {
    files = QDir(boardPath(path)).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot,
                                                QDir::Name | QDir::IgnoreCase);
    index = 0;
    setImg(0);
    // An empty or missing folder offers nothing to step to.
    setButtons(true, files.isEmpty());
}

void ImagePreview::setImg(int i) {
    index = i;
    const bool have = i >= 0 && i < files.size();
    // A folder among the images shows an empty picture.
    image->setPixmap(have ? QPixmap(files[i].filePath()) : QPixmap());
    image->setProperty("file", currentName());
    if (!counterFormat.isEmpty())
        caption->setText(counterFormat.arg(i + 1).arg(files.size()));
    setButtons(i < 1, i >= files.size() - 1);
}

void ImagePreview::touchNext() {
    if (index < files.size() - 1)
        setImg(index + 1);
}

void ImagePreview::touchPrev() {
    if (index >= 1)
        setImg(index - 1);
}

void ImagePreview::setSS(ss style) {
    pixelSize = style.pixelSize;
    lineHeight = style.lineHeight;
    letterSpacing = style.letterSpacing;
    counterFormat = QString("<html><head/><body style=' line-height:%1%;'>%2</body></html>")
                        .arg(lineHeight)
                        .arg(QString::fromUtf8(style.text ? style.text : ""));
    Pm::setText(caption, style);
}

void ImagePreview::showEvent(QShowEvent *event) {
    index = 0;
    QWidget::showEvent(event);
}
