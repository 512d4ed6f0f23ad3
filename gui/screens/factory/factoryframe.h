// The frame every factory test screen shares: the top bar with its back
// button to the factory menu, the title bar, the list column, and the start
// and end commands a screen sends when it is shown and hidden.
#pragma once
#include <QLabel>
#include <QString>
#include <QVBoxLayout>
#include <initializer_list>

#include "menubuttondepth3.h"
#include "scrollmenuform.h"
#include "topdepth_3depth.h"
#include "topmenu.h"
#include "windowform.h"

// A factory command without payload; nothing while the program is ending.
void factorySend(uint16_t cmd, uint8_t p1, uint8_t p2);

class FactoryFrame : public WindowForm {
    Q_OBJECT
  public:
    struct Look {
        int barY = 102;
        int listY = 175;
        int listH = 625;
        bool list = true;  // false: the screen places its own centre
    };
    FactoryFrame(QWidget *parent, QString title, QString barTitle, Look look);

    TopMenu *top;
    TopDepth_3depth *topDepth;
    ScrollMenuForm *center = nullptr;
    QVBoxLayout *column = nullptr;

  public slots:
    void prevButtonTouch();

  protected:
    // A row of the list with one control at its right; `place` false builds
    // it hidden outside the column.
    MenuButtonDepth3 *addRow(QString rowTitle, QWidget *custom, bool place = true, double spacing = 1.0);
    // A value label in the row font, white.
    QLabel *valueLabel(QString text);
    // The one large status text of the screens without settings.
    QLabel *addBigLabel(QString text);
    // Sends each code with p1 and p2 0, in order.
    static void sendAll(std::initializer_list<uint16_t> codes, uint8_t p1);
    static QString white(QString text);
    // The ground the screen's style sheet names for "center" and "top", on
    // the kit's list and bar, which paint their own black over the screen.
    static void groundShows(FactoryFrame *f, const char *colour);
};
