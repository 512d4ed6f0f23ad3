// Network set-up and clock of term_main.
#pragma once

// Sets up eth0 statically (mode 0) or by DHCP (mode 1).
int SetNetworkIP(int mode);
