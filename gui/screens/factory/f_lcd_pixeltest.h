// The screen "f_lcdPixelTestWindow": the whole screen in white, red, green,
// blue and black, one touch each; the touch on black returns.
#pragma once
#include <QString>
#include <QStringList>

#include "widgetbutton.h"
#include "windowform.h"

class f_lcd_pixelTest : public WindowForm {
    Q_OBJECT
  public:
    f_lcd_pixelTest(QWidget *parent, QString title);

  public slots:
    void prevButtonTouch() {}
    void testColor();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    QStringList colors{"#ffffff", "#ff0000", "#00ff00", "#0000ff", "#000000"};
    int index = 0;
    QWidget *body;
    WidgetButton *button;
};
