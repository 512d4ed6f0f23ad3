// The screen "info_keyDataWindow": card-key and mobile-key information with
// fixed texts; no key data reaches it yet.
#pragma once
#include <QString>

#include "servicekit.h"
#include "windowform.h"

class Info_KeyDataWindow : public WindowForm {
    Q_OBJECT
  public:
    Info_KeyDataWindow(QWidget *parent, QString title);
    void setTopLayout();
    void setV3CardKeysInfo(bool card, bool mobile, bool downloaded, QString source);

  public slots:
    void prevButtonTouch();
    void homeButtonTouch();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    Svc::MenuFrame ui;
    QLabel *values[6] = {};
    bool cardKey = false, mobileKey = false, downloaded = false;
    QString source;
};
