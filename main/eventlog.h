// Event-log database of term_main (main and backup copies).
#pragma once

int sql_init_log(void);
void sql_close_log(void);
// "SUB" checks: recovery after a failed write, photo trim above 30,000 image rows.
void eventLogRecovery(void);
void eventLogTrimPhotos(void);
