// Placeholder until the control log lands.
#include "ctrllog.h"

int sql_ctrl_log_init(void) { return 0; }
void sql_ctrl_log_close(void) {}
