// The screen "info_conWindow": the access controller's clock, firmware, CRT
// number and MAC address, from the controller record 2972 (22 bytes).
#pragma once
#include <stdint.h>
#include <QString>

#include "servicekit.h"
#include "windowform.h"

class info_conWindow : public WindowForm {
    Q_OBJECT
  public:
    info_conWindow(QWidget *parent, QString title);
    void setTopLayout();
    void UpdateHostInfo(unsigned char p1, int length, char *data);

    static constexpr int kRecordSize = 22;

  public slots:
    void prevButtonTouch();
    void homeButtonTouch();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    Svc::MenuFrame ui;
    QLabel *date, *time, *fwVer, *crt, *mac;
    uint8_t record[kRecordSize] = {0};
    bool haveRecord = false;
};
