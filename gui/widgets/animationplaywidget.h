// Plays the pictures of one folder (name order, case ignored) as an animation
// in a label that fills the widget: a number of passes or endlessly, started
// by hand or whenever the widget is shown.
#pragma once
#include <QFileInfo>
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

class Ui_AnimationPlayWidget {
  public:
    QVBoxLayout *verticalLayout;
    QLabel *image;
    void setupUi(QWidget *w);
};

class AnimationPlayWidget : public QWidget {
    Q_OBJECT
  public:
    explicit AnimationPlayWidget(QWidget *parent = nullptr);
    ~AnimationPlayWidget() override;

    // 0 when the folder gave at least one frame, 1 when it gave none.
    int setInitialize(QString folder, int loopCount, int intervalMs, bool autoStart);
    int Start(int intervalMs);
    int Start();
    int Stop();
    bool isPlaying() const { return timer.isActive(); }
    int frameCount() const { return frames.size(); }
    // The frame on the label (-1 before the first).
    int shownFrame() const { return shown; }

  signals:
    void PlayEnd();
    void loopEnd();

  private slots:
    void ImageChange();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    void showFrame(int i);

    QTimer timer;
    Ui_AnimationPlayWidget *ui;
    QList<QFileInfo> frameFiles;
    QList<QPixmap> frames;
    int currentFrame = 0;
    int loopsDone = 0;
    int loopCount = 0;
    int interval = 0;
    bool autoStart = false;
    int shown = -1;
};
