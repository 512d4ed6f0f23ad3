// A thin strip of equal cells marking the current step of a wizard: cells
// before it in the after-step colour, the current one bright, the rest dim.
#pragma once
#include <QHBoxLayout>
#include <QString>
#include <QWidget>

class StepBar : public QWidget {
    Q_OBJECT
  public:
    explicit StepBar(QWidget *parent = nullptr);
    ~StepBar() override;

    void setMaximumStep(int count);
    void setNowStep(int step);
    void setNowStepColor(QString color) { nowStepColor = color; }
    void setPrevStepColor(QString color) { prevStepColor = color; }
    void setAfterStepColor(QString color) { afterStepColor = color; }
    void setBackgroundColor(QString) {}

  private:
    QHBoxLayout *layout;
    QString backgroundColor = "#242d3f;";
    QString nowStepColor = "#73bfff";
    QString prevStepColor = "#333c4e";
    QString afterStepColor = "#748eb2";
};
