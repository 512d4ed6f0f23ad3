// Control-log and time-log database of term_main.
#pragma once

int sql_ctrl_log_init(void);
void sql_ctrl_log_close(void);
