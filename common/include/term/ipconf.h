// IP configuration of the Ethernet interface, routes, link state and the UPnP
// port mapping on the local router.
//
// On the board the interface is driven by socket ioctls; in host mode by the
// simulated interface files under $TERM_ROOT/sys/class/net/<if>/ (address,
// operstate, and the simulator's inet and netmask), so the host's own
// interfaces are never touched.
#pragma once
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int getIPAddress(const char *interface, char *out);
uint32_t getIPAddressUINT(const char *interface);
uint32_t get_myIPaddr(const char *interface, char *out, size_t size);
int getSubnetMask(const char *interface, char *out);
int setIPAddress(const char *interface, const char *address, const char *mask);
int getMacAddress(const char *interface, uint8_t out[6]);
int setMacAddress(const char *interface);

int getGatewayAddress(const char *interface, char *out);
int is_getGatewayAddress(const char *interface);
int setGatewayAddress(const char *interface, const char *gateway);
int checkNetworkState(const char *interface);
int check_udhcpc_done(void);
int is_nfs(void);

int upnp_add_port_forwarding(uint32_t address, int port);
int upnp_del_port_forwarding(uint32_t address, int port);
int upnp_find_list(const uint8_t address[4], int port);
int upnp_add_list(const uint8_t address[4], int port);
int upnp_del_list(int port);
int upnp_check_result(int kind);
int upnp_read_result_file(char *buffer, size_t size);

// 1 when text is a dotted IPv4 address (four numbers 0-255), else 0.
int ip_isDotted(const char *text);

#ifdef __cplusplus
}
#endif
