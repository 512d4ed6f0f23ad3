// The screen "userEnroll_qualWindow": the new user's level and glasses before
// the key, card and face steps; it keeps the user limit and, for a
// self-enrolment from the live view, gives the automatic key.
#pragma once
#include <QLabel>
#include <QString>
#include <QVBoxLayout>

#include "guirecords.h"
#include "windowform.h"

class TopMenu;
class TopDepth_3depth;
class ScrollMenuForm;
class MenuButton;
class ToggleButton;

class UserEnroll_Qualification : public WindowForm {
    Q_OBJECT
  public:
    UserEnroll_Qualification(QWidget *parent, QString title);
    void autoId(int length, char *data);
    void setEnrollMode(int mode);
    void evtChangeLang();
    int getEnrollMode() const { return enrollMode; }
    // The record as this screen holds it (tests and the next step read it).
    const uint8_t *record() const { return user; }

    QString lastCall;

  public slots:
    void userLevel(int v) { userLevelValue = v; }
    void inoutType(int v) { inoutTypeValue = v; }
    void glasses(int v) { glassesValue = v; }
    void nextButtonTouch();
    void prevButtonTouch();
    void cancelButtonTouch();
    void homeButtonTouch();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void goOnByMethod();

    TopMenu *top;
    TopDepth_3depth *top_depth;
    QLabel *info;
    ScrollMenuForm *center;
    QVBoxLayout *menuLayout;
    MenuButton *levelRow, *inoutRow, *glassesRow;
    ToggleButton *levelToggle, *inoutToggle, *glassesToggle;
    int enrollMode = 0;
    int userLevelValue = 0;
    int inoutTypeValue = 0;
    int glassesValue = 0;
    uint8_t menu[GuiRec::REC_MENU_SIZE] = {};
    uint8_t user[GuiRec::REC_USER_SIZE] = {};
};
