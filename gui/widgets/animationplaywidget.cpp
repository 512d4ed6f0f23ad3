#include "animationplaywidget.h"

#include <QDir>
#include <QImage>

#include "guilog.h"

void Ui_AnimationPlayWidget::setupUi(QWidget *w) {
    if (w->objectName().isEmpty())
        w->setObjectName("AnimationPlayWidget");
    w->resize(480, 800);
    w->setWindowTitle("Form");
    verticalLayout = new QVBoxLayout(w);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    image = new QLabel(w);
    image->setObjectName("image");
    image->setScaledContents(true);
    verticalLayout->addWidget(image);
}

AnimationPlayWidget::AnimationPlayWidget(QWidget *parent) : QWidget(parent), ui(new Ui_AnimationPlayWidget) {
    ui->setupUi(this);
    connect(&timer, SIGNAL(timeout()), this, SLOT(ImageChange()));
}

AnimationPlayWidget::~AnimationPlayWidget() { delete ui; }

int AnimationPlayWidget::setInitialize(QString folder, int loops, int intervalMs, bool start) {
    Stop();
    interval = intervalMs;
    autoStart = start;
    frameFiles.clear();
    frames.clear();
    QDir dir(folder);
    for (const QFileInfo &fi : dir.entryInfoList())
        if (fi.fileName() != "." && fi.fileName() != "..")
            frameFiles.append(fi);
    if (frameFiles.isEmpty()) {
        GUI_LOG("no frames in %s", qPrintable(folder));
        return 1;
    }
    loopsDone = 0;
    loopCount = loops;
    // Decoded once here, so a tick only hands a prepared picture to the label.
    for (const QFileInfo &fi : frameFiles)
        frames.append(QPixmap::fromImage(QImage(fi.absoluteFilePath())));
    currentFrame = 0;
    showFrame(0);
    if (autoStart)
        Start(interval);
    return 0;
}

int AnimationPlayWidget::Start(int intervalMs) {
    timer.stop();
    // Nothing loaded (an empty or missing folder): nothing to play.
    if (frames.isEmpty())
        return 1;
    timer.start(intervalMs);
    return 0;
}

int AnimationPlayWidget::Start() { return Start(interval); }

int AnimationPlayWidget::Stop() {
    timer.stop();
    return 0;
}

void AnimationPlayWidget::showFrame(int i) {
    ui->image->setPixmap(frames[i]);
    shown = i;
}

void AnimationPlayWidget::ImageChange() {
    if (currentFrame >= frames.size()) {
        currentFrame = 0;
        emit loopEnd();
        loopsDone++;
    }
    if (loopCount >= 0 && loopsDone >= loopCount) {
        timer.stop();
        emit PlayEnd();
        currentFrame++;
        return;
    }
    showFrame(currentFrame);
    currentFrame++;
}

void AnimationPlayWidget::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (autoStart)
        Start(interval);
}

void AnimationPlayWidget::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    Stop();
}
