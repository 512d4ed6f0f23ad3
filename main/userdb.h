// User database of term_main (main and backup copies).
#pragma once

// Opens the user database, loads the users into memory, imports legacy files.
int initialUserDatabase(void);
void closeUserDatabase(void);
// "SUB" checks: recovery after a failed write, deferred erase of one deleted user.
void userDatabaseRecovery(void);
void userDatabaseEraseDeleted(void);
