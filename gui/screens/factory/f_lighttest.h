// The screen "f_lightTestWindow": starts its jig test while shown and shows
// one status text.
#pragma once
#include <QLabel>
#include <QString>

#include "factoryframe.h"

class f_lightTest : public FactoryFrame {
    Q_OBJECT
  public:
    f_lightTest(QWidget *parent, QString title);

    QLabel *levelLabel;

  public slots:
    void showLevel(int level);

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};
