// Placeholder until the event-log database lands.
#include "eventlog.h"

int sql_init_log(void) { return 0; }
void sql_close_log(void) {}
void eventLogRecovery(void) {}
void eventLogTrimPhotos(void) {}
