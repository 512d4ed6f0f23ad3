#include "enrollautoid.h"

#include <stdio.h>
#include <string.h>

#include "guirecords.h"

void writeAutoIdKey(uint8_t *user, int number) {
    char text[12];
    snprintf(text, sizeof text, "A%010d", number);
    memset(user + GuiRec::USER_UID, 0, 16);
    memcpy(user + GuiRec::USER_UID, text, 11);
}
