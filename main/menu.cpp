// Placeholder until the settings snapshot lands.
#include "menu.h"

void menuSetEnv(void) {}
