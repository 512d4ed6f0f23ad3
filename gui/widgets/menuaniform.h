// A highlight bar that slides to the parent's width after a release.
#pragma once
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

class Ui_MenuAniForm {
  public:
    QWidget *animation;
    QVBoxLayout *verticalLayout_2;
    QWidget *bottomLine;
    void setupUi(QWidget *form);
};

class MenuAniForm : public QWidget {
    Q_OBJECT
  public:
    explicit MenuAniForm(QWidget *parent);
    ~MenuAniForm() override;
  signals:
    void animEnd();
  public slots:
    void setAnimWidth();
  protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
  private:
    Ui_MenuAniForm *ui;
    int targetWidth;
    int barHeight;
    int interval = 30;
    int step = 30;
    int currentWidth = 0;
    QTimer timer;
};
