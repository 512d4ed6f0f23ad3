// Placeholder until the settings store lands: no file is read, the core sees
// the factory values it needs.
#include "settings.h"

int loadEnvSystemVariable(void) { return -1; }
void resetEnvSystemVariable(void) {}
int env_language(void) { return 0; }
int env_siren(void) { return 0; }
int env_ipMode(void) { return 0; }
int env_brightness(void) { return 7; }
int env_volume(void) { return 80; }
