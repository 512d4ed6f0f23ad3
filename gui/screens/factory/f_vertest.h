// The screen "f_verTestWindow": firmware, hardware and reader serial from
// the settings snapshot.
#pragma once
#include <QLabel>
#include <QString>

#include "factoryframe.h"

class f_verTest : public FactoryFrame {
    Q_OBJECT
  public:
    f_verTest(QWidget *parent, QString title);

    void setFwVer(QString v);
    void setMiVer(QString v);
    void setHwVer(QString v);
    void setSerialId(QString v);

    QLabel *fwLabel, *miLabel, *hwLabel, *serialLabel;

  public slots:
    void micomUpdate();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    uint8_t menu[380] = {0};
};
