// A plain widget that turns a tap into `selected`, 150 ms after the finger is
// lifted, with the click sound; a finger that slid across it selects nothing.
#pragma once
#include <QWidget>

class WidgetButton : public QWidget {
    Q_OBJECT
  public:
    explicit WidgetButton(QWidget *parent = nullptr);

    // The button's own flag: nothing is emitted while it is set. The widget
    // stays enabled for Qt (this hides QWidget::setDisabled on purpose).
    void setDisabled(bool d);
    bool getDisabled() const { return disabled; }
    void setPlaySound(bool on);

  signals:
    void press();
    void release();
    void selected();

  protected:
    bool eventFilter(QObject *obj, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

  private:
    int dragThreshold = 40;
    bool disabled = false;
    bool playSound = true;
};
