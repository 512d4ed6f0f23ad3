// Placeholder until the shared block lands.
#include "term/shm.h"

extern "C" int sm_getSharedMemory(void) { return 0; }
