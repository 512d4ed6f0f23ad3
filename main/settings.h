// Settings store of term_main.
#pragma once

// Loads the settings file into g_tmSetEnv; 0, or -1 when no usable file exists.
int loadEnvSystemVariable(void);
// Puts the factory defaults into g_tmSetEnv (the file is not written).
void resetEnvSystemVariable(void);

// Values of the settings that the core reads.
int env_language(void);      // 0 first prompt set, 1 second (English)
int env_siren(void);         // 0..3
int env_ipMode(void);        // 0 static, 1 DHCP
int env_brightness(void);    // LCD brightness level
int env_volume(void);        // speaker volume in percent
