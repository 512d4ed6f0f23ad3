// Network set-up and clock of term_main.
#pragma once
#include <stdint.h>

// Sets up eth0 statically (mode 0) or by DHCP (mode 1); with wait, waits for
// the link (10 s static, 60 s DHCP). 0 configured, 1 not.
int SetNetworkIP(int mode, int wait);
// Keeps the UPnP mapping of the web port on the current address.
int upnp_process_port_forward(void);
// Sets the clock from the time server and the RTC from the clock.
int SetNtpTime(void);
// GUI commands 1986 (TCP/IP and cloud) and 1987 (dynamic DNS).
void menuSetNetwork_TCP(uint8_t p1, uint16_t len, const uint8_t *data);
void menuSetNetwork_DDNS(uint8_t p1, uint16_t len, const uint8_t *data);
