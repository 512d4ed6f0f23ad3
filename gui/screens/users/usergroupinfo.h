// The screen "userGroupInfoWindow": how many users each group holds, and the
// deletion of a whole group after a confirmation. The deletion is reported
// to the management server when term_main confirms it (2932).
#pragma once
#include <QString>
#include <QTimer>

#include "guirecords.h"
#include "usersearch.h"
#include "windowform.h"

class DialogForm;
class MenuButtonDepth3a;

class UserGroupInfo : public WindowForm {
    Q_OBJECT
  public:
    UserGroupInfo(QWidget *parent, QString title);
    void setTopLayout();
    // Counters 0-8 of a whole 40-byte USER_COUNT; a shorter one is refused.
    void UpdateUserCount(char *counters, int length = GuiRec::REC_COUNTERS_SIZE);
    void ShowPopup(int kind, int seconds);
    // data: the deleted class, a little-endian u32 (length bytes of it).
    void ShowAllDeleteResult(unsigned char result, unsigned char adminsLeft, char *data, int length = 4);
    void ClosePopup();

    // How long a deletion waits for term_main's result.
    int deleteWaitMs = 180000;

  public slots:
    void prevButtonTouch();
    void homeButtonTouch();
    void deleteAllUser();
    void deleteGeneralUser();
    void deleteInOutUser();
    void deleteFaceUser();
    void deleteAdmin();
    void PopupTimeout();
    void deleteWaitTimeout();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    enum Row { RowAll, RowGeneral, RowInOut, RowFace, RowAdmin, RowVisitor, RowCount };
    void deleteGroup(const char *questionKey, int userClass, bool waitPopup);
    void setRowText(int row, bool withCount);
    uint32_t rowCount(int row) const;

    UserScreenBars bars;
    MenuButtonDepth3a *rows[RowCount];
    uint32_t counters[9] = {};
    DialogForm *popup = nullptr;
    QTimer popupTimer;
    QTimer deleteWait;
    int popupKind = 0;
    bool popupShown = false;
    uint8_t adminsLeft = 0;
};
