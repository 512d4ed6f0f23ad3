// The screen "colorTestWindow": five fields; one that holds six characters
// paints its own background in that colour when touched.
#pragma once
#include <QList>
#include <QString>

#include "windowform.h"

class ScrollMenuForm;
class TextEdit;
class TopDepth_2depth;
class TopMenu;

class ColorTestForm : public WindowForm {
    Q_OBJECT
  public:
    ColorTestForm(QWidget *parent, QString title);

  public slots:
    void prevButtonTouch();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    TopMenu *top;
    TopDepth_2depth *topDepth;
    ScrollMenuForm *list;
    QList<TextEdit *> fields;
    int listHeight = 625;
};
