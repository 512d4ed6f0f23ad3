// USB transfers of term_main: stick detection for the user interface, the
// exports (logs with thumbnails, users with face files, settings, all, a log
// date range) and the imports back. Runs inside the "GUI TCP" thread.
//
// Imports replace nothing until every file is staged and verified; exports
// copy each database consistently and leave no half folder behind a pulled
// stick.
#pragma once
#include <stdint.h>

#include <string>

// 1960: p1 0 mount and report, 1 presence, other values unmount.
void menuUSB_info(uint8_t p1);
// 1962: import of kind from the folder the payload names.
void menuUSB_getData(uint8_t kind, uint16_t len, const uint8_t *folder);
// 1963: export of kind (p1 9: the date range in the 6-byte payload).
void menuUSB_setData(uint8_t kind, uint8_t flag, uint16_t len, const uint8_t *payload);

// At start, before any database opens: an import a power cut interrupted is
// finished or rolled back, and its staging folder removed.
void usb_recoverAtStart(void);

// Paced copy towards (1023-byte chunks) or from (1024) the stick with the
// 2999 reports of step n (n > 0). 0 copied, -1 failed, -2 the stick went.
int usb_copyPaced(const std::string &fromReal, const std::string &toReal, bool toStick, int step);
