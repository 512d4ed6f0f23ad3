// Factory settings of the terminal, in one place for term_main and the
// launcher, and the writer of the settings file format (header + record).
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "term/rec_settings.h"

#define ENV_SW_VERSION "v1.010427a"
#define ENV_SW_VERSION2 "V4.1.15"

#define ENV_FILE_DAT "/mnt/data/db_setenv.dat"
#define ENV_FILE_BAK "/mnt/data/db_setenv.bak"

#ifdef __cplusplus
extern "C" {
#endif

// Built-in values that are settings. The administrator password has its place
// in the record; the time-server host has none and lives in memory only.
// The password is never printed or logged.
const char *envdef_adminPassword(void);
// Management-server address, IPv4 in network order.
uint32_t envdef_managementServer(void);
const char *envdef_timeServerHost(void);

// Device id from the MAC address of eth0 (byte 4 x 256 + byte 5); 0 when
// the address cannot be read.
uint16_t envdef_deviceId(void);

// Clears env and fills it with the factory values of term_main.
void envdef_fill(TmSetEnv *env, uint16_t deviceId);
// The launcher's defaults: as envdef_fill but with the live-view and sleep
// time-out choices 3 instead of 2.
void envdef_fillLauncher(TmSetEnv *env, uint16_t deviceId);
// Cafeteria defaults: second meal off, door time 3 s, counts hidden, the four
// meal windows.
void envdef_mealDefaults(TmSetEnv *env);
// The version texts and bytes of this software.
void envdef_versionDefaults(TmSetEnv *env);

// The 384 bytes of a settings file for env: "KTR1", the local time of now,
// the CRC-32 of the record, 16 zero bytes, then the record.
void envdef_buildFile(const TmSetEnv *env, uint8_t out[SETENV_FILE_SIZE]);
// Reads the settings file at the board path whole: 0 with its record in env
// (and its bytes in raw, when not null) when its size, magic and record CRC
// are right; -1, logged, with env and raw left alone otherwise.
int envdef_readFile(const char *path, TmSetEnv *env, uint8_t *raw);
// Creates (truncates) the board file path and writes the settings file of env
// into it; with flush set the data reach the disk before it returns.
// 0, or -1 when it cannot be created or written whole.
int envdef_writeFile(const char *path, const TmSetEnv *env, int flush);
// Writes a fresh settings file without a backup: an existing file is removed
// first (a failed removal gives -1), then the file is written. 0 or -1.
int envdef_writeFresh(const TmSetEnv *env);

// Writes the thumbnail mode into the face block of the shared block (which is
// created when missing). 0 or -1.
int envdef_applyThumbMode(uint8_t mode);

#ifdef __cplusplus
}
#endif
