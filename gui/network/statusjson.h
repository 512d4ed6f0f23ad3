// The device-status answer written straight into one text: the same bytes as
// Qt's indented JSON of the same tree (four blanks a level, keys in order,
// one member a line), without building the tree first.
#pragma once
#include <stdint.h>
#include <time.h>

#include <string>

#include <QString>

struct StatusAddresses {
    // Null texts: the static address bytes of the snapshot stand.
    QString ip, gateway, mask;
};

// The whole answer (envelope 1000 with "resultData") for the settings
// snapshot `menu` (380 bytes) at local time `now`.
std::string statusjson_deviceStatus(const uint8_t *menu, const StatusAddresses &dhcp, const struct tm &now);

// The same answer for the terminal's time `now`, written again only when the
// snapshot, the second or the DHCP texts differ from the last call's (a
// management server polling the status gets the same text many times a
// second). Each thread has its own last answer; the text stays valid until
// the thread's next call.
const std::string &statusjson_deviceStatusAt(const uint8_t *menu, const StatusAddresses &dhcp, time_t now);
