// Settings presence and defaults as the launcher sees them; firmware image check.
#pragma once

int loadEnvSystemVariable_taskMain(void);
int resetEnvSystemVariable_taskMain(void);
int saveEnvSystemVariable_tMain(void);
int DoCheckReadImage(const char *path);
