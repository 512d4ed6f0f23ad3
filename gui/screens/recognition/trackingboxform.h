// One face tracking box: a transparent widget with a red frame that the live
// view lays over a face found by term_facecam.
#pragma once
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

class TrackingBoxForm : public QWidget {
    Q_OBJECT
  public:
    explicit TrackingBoxForm(QWidget *parent = nullptr);
    // The label stays empty whatever the argument.
    void visibleFail(bool on);

    QWidget *trackingBox;
    QLabel *label;

  private:
    QVBoxLayout *verticalLayout;
};
