#include "enrollautoid.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "guilog.h"
#include "guirecords.h"
#include "mainwindow.h"

// Authentication methods that start with the card: card, face or card, face
// and card. Face only and face with customer number start with the face.
static bool startsWithCard(uint8_t method) { return method == 0 || method == 2 || method == 3; }

void writeAutoIdKey(uint8_t *user, int number) {
    char text[12];
    snprintf(text, sizeof text, "A%010d", number);
    memset(user + GuiRec::USER_UID, 0, 16);
    memcpy(user + GuiRec::USER_UID, text, 11);
}

bool enrollWithAutoId(int length, const char *data) {
    if (!data || length < 2) {
        GUI_LOG("automatic id answer of %d bytes", length);
        return false;
    }
    int id = (uint8_t)data[0] | (uint8_t)data[1] << 8;
    GUI_LOG("%d", id);
    // Every id taken: there is nothing to enrol the user under.
    if (id == 0 || id == 0xFFFF) {
        GUI_LOG("no free automatic user id");
        return false;
    }
    MainWindow *mw = MainWindow::getMainWindow();
    uint8_t user[GuiRec::REC_USER_SIZE];
    mw->GetGuiUser(user);
    writeAutoIdKey(user, id);
    mw->SetGuiUser(user);
    mw->changeWindow(startsWithCard(user[GuiRec::USER_METHOD]) ? "userEnroll_cardTagWindow" : "userEnroll_FaceWindow");
    return true;
}
