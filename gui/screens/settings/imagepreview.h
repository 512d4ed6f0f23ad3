// The carousel of the applied standby images: one picture at a time between
// a previous and a next button, with a caption.
#pragma once
#include <QFileInfo>
#include <QLabel>
#include <QList>
#include <QString>
#include <QWidget>

#include "pmapi.h"

class LabelButton;

class ImagePreview : public QWidget {
    Q_OBJECT
  public:
    explicit ImagePreview(QWidget *parent = nullptr);
    void setImagePath(QString path);
    void setImg(int index);
    void setSS(ss style);

    LabelButton *prevButton;
    LabelButton *nextButton;
    QLabel *image;
    QLabel *caption;
    // The file shown (empty when none) and the buttons' own disabled flags.
    QString currentName() const;
    int imageCount() const { return files.size(); }
    bool prevDisabled() const { return prevOff; }
    bool nextDisabled() const { return nextOff; }

  public slots:
    void touchNext();
    void touchPrev();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void setButtons(bool prevDisabled, bool nextDisabled);

    QString counterFormat;
    int pixelSize = 0, lineHeight = 0, letterSpacing = 0;
    QList<QFileInfo> files;
    int index = 0;
    bool prevOff = true, nextOff = true;
};
