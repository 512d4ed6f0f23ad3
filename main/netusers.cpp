// Placeholder until the network user queue lands.
#include "netusers.h"

void userNetDeQueue(void) {}
