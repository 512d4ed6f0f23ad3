// Placeholder until the user database lands: starts with no users.
#include "userdb.h"

int initialUserDatabase(void) { return 0; }
void closeUserDatabase(void) {}
void userDatabaseRecovery(void) {}
void userDatabaseEraseDeleted(void) {}
