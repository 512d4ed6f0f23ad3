// The screen "user_searchWindow": how to find the user to look up (face,
// card or customer number). The card and face rows arm the search in
// term_main first; a search that finds nobody ends here with a popup.
#pragma once
#include <QLabel>
#include <QString>

#include "windowform.h"

class MenuButtonDepth2;
class ScrollMenuForm;
class TopDepth_3depth;
class TopMenu;

// The frame the user screens share: the title bar (back visible) at the top
// and the depth bar at y 102 with its icons and divider hidden.
struct UserScreenBars {
    TopMenu *top;
    TopDepth_3depth *depth;
    void setup(QWidget *screen, bool shadow);
};

// A scrolling list of rows below the bars (480 x 625 at y 175).
ScrollMenuForm *userScreenList(QWidget *screen, QLayout *rows, int y = 175);

class UserSearch : public WindowForm {
    Q_OBJECT
  public:
    UserSearch(QWidget *parent, QString title);
    void ShowPopup(int key, int seconds);
    void searchResult(unsigned char kind, unsigned char result);
    void evtChangeLang();

  public slots:
    void homeButtonTouch();
    void prevButtonTouch();
    void cardButtonTouch();
    void faceButtonTouch();
    void camOnStart();
    void idButtonTouch();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    UserScreenBars bars;
    QLabel *info;
    MenuButtonDepth2 *rows[3];
};
