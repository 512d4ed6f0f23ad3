// Firmware installation of term_main, from a folder on the stick (1964) or
// from the files the user interface downloaded (1990). A file is installed
// only when the Ed25519 signature "<file>.sig" beside it verifies against the
// terminal's public key; the bytes verified are the bytes installed.
#pragma once
#include <stdint.h>

#include <string>

#define FW_PUBLIC_KEY_DEFAULT "/ktr1/firmware.pub"

// One installation at a time, from either road, on a thread of its own: the
// link goes on serving the screen meanwhile, and a request while one runs
// (or while the user interface downloads) is answered at once, 1964 with
// 2964 p1 1 p2 0, 1990 with 2990 p1 0 p2 10. Every file staged is measured
// first: together they must leave the data partition the reserve an import
// keeps (usb_dataBudget), or nothing is copied and the request is refused.

// 1964: the payload names the folder on the stick; returns at once.
void menuUSB_fwUpgrade(uint16_t len, const uint8_t *folder);
// 1990: p1 0 install the downloads (returns at once), 1 ready state, 2
// logged, 3 answered.
void menuSetNetwork_Upgrade(uint8_t p1);
// The network installation on the calling thread (busy answered as above).
void fwUpgrade_network(void);
// Installs the signed bundle and root file system of a board folder, by the
// same staged copies as 1990, without a restart. 0, or -1 (logged).
int remote_fwUpgrade(uint16_t len, const uint8_t *folder);
// 1 from the report that a network installation runs (2990 p1 2) on.
int fw_installing(void);

// The board path of the public key (a setting; FW_PUBLIC_KEY_DEFAULT).
std::string fw_publicKeyPath(void);
// 0, or -1 for an empty or relative path.
int fw_setPublicKeyPath(const char *boardPath);
// 0 when sigReal holds a valid signature of the file fileReal (both real
// paths) under the public key; -1 otherwise, logged.
int fw_verify(const char *fileReal, const char *sigReal);
