// The screen "userSearch_cardWindow": asks for the user's card. The search
// was armed by the menu; term_main answers the card read with 2973.
#pragma once
#include <QLabel>
#include <QString>

#include "usersearch.h"
#include "windowform.h"

class UserSearch_Card : public WindowForm {
    Q_OBJECT
  public:
    UserSearch_Card(QWidget *parent, QString title);

  public slots:
    void prevButtonTouch();
    void homeButtonTouch();
    void cancelButtonTouch();
    void cardTag() {}

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *) override {}

  private:
    UserScreenBars bars;
    QLabel *info;
    QLabel *card;
};
