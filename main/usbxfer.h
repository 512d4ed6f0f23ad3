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

// Kept for the factory jig and sticks of older terminals; nothing calls them.
#define USB_LIST_SLOT 32
#define USB_LEGACY_HEADER 32
#define MIFARE_RAW_SIZE 12
#define MIFARE_RAW_TIME_SIZE 18
struct TimeB6;

// The export folders of a kind on the stick (names of 4 to 30 characters
// starting with the kind's type, sorted) in 32-byte slots; their number, or
// -1 without an export folder.
int get_USB_filelist(uint8_t kind, char (*slots)[USB_LIST_SLOT], int maxSlots);
// Copies fromDir/name.dat to toDir as name.png or name.jpg, as its first
// bytes say (PNG or JPEG signature); the real path written in out. 0, or -1
// (not an image, a link, or a failed copy).
int copyImageFlashtoUSB(const char *fromDir, const char *toDir, const char *name, std::string *out = nullptr);
int copyImageUSBtoFlash(const char *fromDir, const char *toDir, const char *name, std::string *out = nullptr);
// Legacy user files in dir: plain files named "U..." holding a 32-byte
// header and one 484-byte user record. Their number (with the administrators
// and the card users among them), or -1 when dir cannot be read.
int FindFilesCountformUSB_UserDB(const char *dir, int *admins, int *cardUsers);
// Copies every legacy user file of fromDir, header included, into toDir.
// The number copied, or -1.
int copySqlDB_UserUSBtoFlash(const char *fromDir, const char *toDir);
// Fingerprints have no place on this terminal: 0, nothing copied.
int copyFPUSBtoFlash(const char *fromDir, const char *toDir);
// Prints the 13 characters of a card id; the line printed.
std::string printUid(const char *uid);
// 0x80, the 13 hexadecimal id characters as nibbles, a + b x 8 + c x 16 and
// a 4-bit check (the sum of every nibble before it): 12 bytes. -1 for an id
// that is not 13 hexadecimal characters or a value that does not fit.
int MakeMifareCardRawData(const char *uid, int a, int b, int c, uint8_t out[MIFARE_RAW_SIZE]);
// The same 12 bytes followed by the time (year, month, day, hour, minute,
// second) in BCD: 18 bytes.
int MakeMifareCardRawData_time(const char *uid, int a, int b, int c, const TimeB6 *time,
                               uint8_t out[MIFARE_RAW_TIME_SIZE]);
