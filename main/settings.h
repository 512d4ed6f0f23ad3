// Settings store of term_main: g_tmSetEnv and the settings file
// /mnt/data/db_setenv.dat with its backup db_setenv.bak.
#pragma once
#include <functional>

#include "term/envdefaults.h"
#include "term/records.h"

// The settings of the terminal. Read by every thread; written by the thread
// that handles a settings command.
extern TmSetEnv g_tmSetEnv;

// Loads the settings file (falling back to the backup) into g_tmSetEnv, then
// migrates it; a copy that fails its check is made again from the other.
// 0, or -1 when no usable file exists.
int loadEnvSystemVariable(void);
// Writes g_tmSetEnv whole to the file and then to the backup, each through a
// temporary file and a rename; flag non-zero first marks the device
// configured. 0 only when both copies were written, else -1 (logged).
int saveEnvSystemVariable(int flag);
// A copy of g_tmSetEnv with change applied (flag non-zero also marks the
// device configured), written to the file and the backup, and put in force
// only once both hold it: 0; else -1 (logged) with g_tmSetEnv and both files
// as they were. change only edits the record it is given: what the change
// sets in motion comes after a 0.
int saveEnvChange(const std::function<void(TmSetEnv &)> &change, int flag);
// Deletes both files, puts the factory defaults into g_tmSetEnv and saves them;
// the photo mode also goes to the face block.
void resetEnvSystemVariable(void);
// Cafeteria defaults in g_tmSetEnv.
void defaultMealSet(void);
// Brings a record of older software to this version (saved when changed).
// 0, or the save result.
int CheckSystemVersion(void);
// The save run on a thread of its own and joined; 0 or the join result.
// The configured flag is set when g_envSaveValid is non-zero.
extern int g_envSaveValid;
int thread_saveFile(void);
// saveEnvSystemVariable(1).
int UpdateFirmwareDate(void);

// Values of the settings that the core reads.
int env_language(void);      // 0 first prompt set, 1 second
int env_siren(void);         // 0..3
int env_ipMode(void);        // 0 static, 1 DHCP
int env_brightness(void);    // LCD brightness level
int env_volume(void);        // speaker volume in percent
// Host of the network time server (a setting without a place in the record).
// The text stays valid until the next env_setTimeServer.
const char *env_timeServer(void);
// 0, or -1 for an empty or too long name.
int env_setTimeServer(const char *host);
