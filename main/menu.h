// Settings snapshot sent to the user interface and the settings commands.
#pragma once

// Sends the settings snapshot (2908) to the user interface.
void menuSetEnv(void);
