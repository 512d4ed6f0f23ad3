// The screen "enviScreen_StayWindow": the applied standby images in a
// carousel and the row that opens the image selection.
#pragma once
#include <QString>

#include "windowform.h"

class ImagePreview;
class MenuButtonDepth2;
class TopDepth_3depth;
class TopMenu;

class EnviScreen_StayView : public WindowForm {
    Q_OBJECT
  public:
    EnviScreen_StayView(QWidget *parent, QString title);
    void setTopLayout();

  public slots:
    void prevButtonTouch();
    void homeButtonTouch();
    void selectImage();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    TopMenu *top;
    TopDepth_3depth *topDepth;
    QWidget *body;
    MenuButtonDepth2 *selectRow;
    ImagePreview *preview;
};
