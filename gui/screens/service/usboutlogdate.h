// The screen "UsbOutLogWindow": the event log to the stick, whole or for a
// range of days typed into two date fields.
#pragma once
#include <QString>

#include "windowform.h"

class MenuButtonDepth3;
class ScrollMenuForm;
class TextEdit;
class TopDepth_3depth;
class TopMenu;

class UsbOutLogDate : public WindowForm {
    Q_OBJECT
  public:
    UsbOutLogDate(QWidget *parent, QString title);
    // 1 sent; -1 a month or day beyond its range; 0 incomplete, zero or
    // reversed dates (nothing sent).
    int setDate(QString start, QString end);
    void ShowPopup(int code, int unused = 0);

  public slots:
    void prevButtonTouch();
    void nextButtonTouch();
    void homeButtonTouch();
    void allOutTouch();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    MenuButtonDepth3 *addRow(const char *name, TextEdit *field);

    TopMenu *top;
    TopDepth_3depth *topDepth;
    ScrollMenuForm *list;
    MenuButtonDepth3 *startRow, *endRow, *allRow;
    TextEdit *startField, *endField;
    int listHeight = 625;
};
