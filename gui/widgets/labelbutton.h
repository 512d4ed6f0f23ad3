// A label that behaves as a touch button: tap, press/release and auto-repeat.
#pragma once
#include <QLabel>
#include <QString>
#include <QTimer>

class LabelButton : public QLabel {
    Q_OBJECT
  public:
    explicit LabelButton(QWidget *parent = nullptr);

    void setPlaySound(bool on);
    void setDisabled(bool d);

    // Looks; an empty text is skipped when a look is applied.
    QString normalStyle, pressStyle, disableStyle;
    QString normalImage, pressImage, disableImage;

  signals:
    void press();
    void release();
    void selected();
    void isPressed();

  public slots:
    void buttonPressedTimerEvent();

  protected:
    bool eventFilter(QObject *obj, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

  private:
    void applyLook(const QString &image, const QString &style);
    void applyState();

    bool disabled = false;
    int dragThreshold = 40;
    bool playSound = true;
    QTimer *repeatTimer;
    bool pressed = false;
    int repeatDelay = 500;
    int fastRepeatDelay = 150;
    int fastAfter = 5;
    int repeatCount = 0;
};
