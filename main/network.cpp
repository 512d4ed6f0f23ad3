// Placeholder until the network set-up lands: the interface is left as it is.
#include "network.h"

int SetNetworkIP(int mode) { return 0; }
