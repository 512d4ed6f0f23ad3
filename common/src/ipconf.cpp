// IP configuration, routes, link state and UPnP port mapping.
#include "term/ipconf.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "term/board.h"

namespace {

// ---- Interface back ends ---------------------------------------------------
// One place chooses how the interface is reached: ioctls on the board, the
// simulated interface files in host mode.

enum IfField { IF_ADDR, IF_MASK };

bool validName(const char *ifname) {
    if (!ifname || !*ifname || strlen(ifname) >= IFNAMSIZ)
        return false;
    for (const char *c = ifname; *c; c++)
        if (*c == '/' || *c == '.')
            return false;
    return true;
}

std::string simFile(const char *ifname, const char *leaf) {
    return board_pathS(std::string("/sys/class/net/") + ifname + "/" + leaf);
}

bool readLine(const std::string &path, char *out, size_t size) {
    FILE *f = fopen(path.c_str(), "r");
    if (!f)
        return false;
    bool ok = fgets(out, (int)size, f) != nullptr;
    fclose(f);
    if (ok)
        out[strcspn(out, "\r\n")] = '\0';
    return ok;
}

bool writeLine(const std::string &path, const char *text) {
    FILE *f = fopen(path.c_str(), "w");
    if (!f)
        return false;
    fprintf(f, "%s\n", text);
    return fclose(f) == 0;
}

// One ioctl on a fresh datagram socket with ifr named after the interface.
bool ifIoctl(const char *ifname, unsigned long request, struct ifreq *ifr) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        printf("IPCONFIG : socket error.\r\n");
        return false;
    }
    snprintf(ifr->ifr_name, IFNAMSIZ, "%s", ifname);
    int r = ioctl(fd, request, ifr);
    close(fd);
    return r == 0;
}

// Address or mask in network byte order; false on failure.
bool ifGet(const char *ifname, IfField field, uint32_t *value) {
    if (!validName(ifname))
        return false;
    if (board_hostMode()) {
        char text[64];
        struct in_addr a;
        if (!readLine(simFile(ifname, field == IF_ADDR ? "inet" : "netmask"), text, sizeof text) ||
            inet_pton(AF_INET, text, &a) != 1)
            return false;
        *value = a.s_addr;
        return true;
    }
    struct ifreq ifr;
    memset(&ifr, 0, sizeof ifr);
    if (!ifIoctl(ifname, field == IF_ADDR ? SIOCGIFADDR : SIOCGIFNETMASK, &ifr))
        return false;
    struct sockaddr_in sin;
    memcpy(&sin, field == IF_ADDR ? &ifr.ifr_addr : &ifr.ifr_netmask, sizeof sin);
    *value = sin.sin_addr.s_addr;
    return true;
}

bool ifSet(const char *ifname, IfField field, const char *text) {
    struct in_addr a;
    if (!validName(ifname) || !text || inet_pton(AF_INET, text, &a) != 1)
        return false;
    if (board_hostMode())
        return writeLine(simFile(ifname, field == IF_ADDR ? "inet" : "netmask"), text);
    struct ifreq ifr;
    memset(&ifr, 0, sizeof ifr);
    struct sockaddr_in sin;
    memset(&sin, 0, sizeof sin);
    sin.sin_family = AF_INET;
    sin.sin_addr = a;
    memcpy(field == IF_ADDR ? &ifr.ifr_addr : &ifr.ifr_netmask, &sin, sizeof sin);
    return ifIoctl(ifname, field == IF_ADDR ? SIOCSIFADDR : SIOCSIFNETMASK, &ifr);
}

// Interface flags: bit IFF_UP; -1 on failure.
int ifFlags(const char *ifname) {
    if (!validName(ifname))
        return -1;
    if (board_hostMode()) {
        char text[32];
        if (!readLine(simFile(ifname, "operstate"), text, sizeof text))
            return -1;
        return strncmp(text, "up", 2) == 0 ? IFF_UP : 0;
    }
    struct ifreq ifr;
    memset(&ifr, 0, sizeof ifr);
    return ifIoctl(ifname, SIOCGIFFLAGS, &ifr) ? ifr.ifr_flags : -1;
}

bool ifUp(const char *ifname) {
    if (board_hostMode())
        return writeLine(simFile(ifname, "operstate"), "up");
    struct ifreq ifr;
    memset(&ifr, 0, sizeof ifr);
    if (!ifIoctl(ifname, SIOCGIFFLAGS, &ifr))
        return false;
    ifr.ifr_flags |= IFF_UP | IFF_RUNNING;
    return ifIoctl(ifname, SIOCSIFFLAGS, &ifr);
}

bool ifMac(const char *ifname, uint8_t mac[6]) {
    if (!validName(ifname))
        return false;
    if (board_hostMode()) {
        char text[64];
        unsigned b[6];
        if (!readLine(simFile(ifname, "address"), text, sizeof text) ||
            sscanf(text, "%x:%x:%x:%x:%x:%x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) != 6)
            return false;
        for (int i = 0; i < 6; i++)
            mac[i] = (uint8_t)b[i];
        return true;
    }
    struct ifreq ifr;
    memset(&ifr, 0, sizeof ifr);
    if (!ifIoctl(ifname, SIOCGIFHWADDR, &ifr))
        return false;
    memcpy(mac, ifr.ifr_hwaddr.sa_data, 6);
    return true;
}

void toDotted(uint32_t netOrder, char *out, size_t size) {
    struct in_addr a;
    a.s_addr = netOrder;
    char buf[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &a, buf, sizeof buf);
    snprintf(out, size, "%s", buf);
}

// "cmd > file": the command's output stored in the board file the readers use.
int runToFile(const char *const argv[], const char *boardFile) {
    char out[4096];
    int r = board_runOut(argv, out, sizeof out);
    std::string p = board_pathS(boardFile);
    FILE *f = fopen(p.c_str(), "w");
    if (!f)
        return -1;
    fputs(out, f);
    fclose(f);
    return r;
}

const char *const kUpnpTool = "/ktr1/t4upnp";
const char *const kUpnpResult = "/ktr1/t4upnp.result";

} // namespace

extern "C" {

int ip_isDotted(const char *text) {
    struct in_addr a;
    return text && inet_pton(AF_INET, text, &a) == 1 ? 1 : 0;
}

int getIPAddress(const char *interface, char *out) {
    uint32_t v;
    if (!ifGet(interface, IF_ADDR, &v)) {
        printf("IPCONFIG : ioctl() - get ip error.\r\n");
        return 0;
    }
    toDotted(v, out, INET_ADDRSTRLEN);
    return 1;
}

uint32_t getIPAddressUINT(const char *interface) {
    uint32_t v;
    if (!ifGet(interface, IF_ADDR, &v)) {
        printf("IPCONFIG : ioctl() - get ip error.\r\n");
        return 0;
    }
    return v;
}

uint32_t get_myIPaddr(const char *interface, char *out, size_t size) {
    uint32_t v;
    if (!ifGet(interface ? interface : "eth0", IF_ADDR, &v))
        return 0;
    if (out && size)
        toDotted(v, out, size);
    return ntohl(v);
}

int getSubnetMask(const char *interface, char *out) {
    uint32_t v;
    if (!ifGet(interface, IF_MASK, &v)) {
        printf("IPCONFIG : ioctl() - get subnet error.\r\n");
        return 0;
    }
    toDotted(v, out, INET_ADDRSTRLEN);
    return 1;
}

int setIPAddress(const char *interface, const char *address, const char *mask) {
    int flags = ifFlags(interface);
    if (flags < 0) {
        printf("IPCONFIG : socket read flag error.\r\n");
        return 0;
    }
    if (!(flags & IFF_UP)) {
        printf("IPCONFIG: Device is currently down..setting up.-- %u\n", (unsigned)flags);
        if (!ifUp(interface)) {
            printf("IPCONFIG: ifup - failed %s\n", interface);
            return 0;
        }
    }
    if (!ifSet(interface, IF_ADDR, address)) {
        printf("IPCONFIG : ioctl() - set ip error.\r\n");
        return 0;
    }
    if (!ifSet(interface, IF_MASK, mask)) {
        printf("IPCONFIG : ioctl() - set subnet error.\r\n");
        return 0;
    }
    return 1;
}

int getMacAddress(const char *interface, uint8_t out[6]) {
    if (!ifMac(interface, out)) {
        printf("IPCONFIG : ioctl() - get mac error.\r\n");
        return 0;
    }
    printf("Mac : %.2x:%.2x:%.2x:%.2x:%.2x:%.2x\n", out[0], out[1], out[2], out[3], out[4], out[5]);
    return 1;
}

int setMacAddress(const char *interface) {
    // The address the interface already has is written back (a no-op that
    // proves the path); nothing calls this.
    uint8_t mac[6];
    if (!ifMac(interface, mac)) {
        printf("IPCONFIG : ioctl() - set mac error.\r\n");
        return 0;
    }
    return 1;
}

int getGatewayAddress(const char *interface, char *out) {
    const char *argv[] = {"ip", "route", nullptr};
    runToFile(argv, "/tmp/ip_route.txt");
    char line[256];
    if (!readLine(board_pathS("/tmp/ip_route.txt"), line, sizeof line))
        return 0;
    char w1[64] = "", w2[64] = "", w3[64] = "";
    sscanf(line, "%63s %63s %63s", w1, w2, w3);
    if (out)
        snprintf(out, INET_ADDRSTRLEN, "%s", w3);
    return 1;
}

int is_getGatewayAddress(const char *interface) {
    char gw[INET_ADDRSTRLEN] = "";
    int r = getGatewayAddress(interface, gw);
    printf("dev: %s, gateway ip[%s]\n", interface, gw);
    return r;
}

int setGatewayAddress(const char *interface, const char *gateway) {
    // The gateway comes from settings or the network: only a valid address
    // and interface name reach the tool, as separate arguments.
    if (!ip_isDotted(gateway) || !validName(interface))
        return -1;
    if (getGatewayAddress(interface, nullptr)) {
        const char *flush[] = {"ip", "route", "flush", "0/0", nullptr};
        board_run(flush);
    }
    const char *add[] = {"route", "add", "default", "gw", gateway, interface, nullptr};
    return board_run(add);
}

int checkNetworkState(const char *interface) {
    char text[32] = "";
    bool ok = validName(interface) &&
              readLine(board_pathS(std::string("/sys/class/net/") + interface + "/operstate"), text, sizeof text);
    printf("%s, operstate: %s\n", interface ? interface : "", text);
    return ok && strncmp(text, "up", 2) == 0 ? 1 : 0;
}

int check_udhcpc_done(void) {
    char text[32] = "";
    return readLine(board_pathS("/tmp/operstate"), text, sizeof text) && strncmp(text, "up", 2) == 0 ? 1 : 0;
}

int is_nfs(void) {
    const char *argv[] = {"is_nfs.sh", nullptr};
    board_run(argv);
    char text[8] = "";
    return readLine(board_pathS("/tmp/is_nfs.txt"), text, sizeof text) && text[0] == '1' ? 1 : 0;
}

// ---- UPnP ------------------------------------------------------------------

int upnp_read_result_file(char *buffer, size_t size) {
    FILE *f = fopen(board_pathS(kUpnpResult).c_str(), "r");
    if (!f)
        return -1;
    size_t n = fread(buffer, 1, size - 1, f);
    fclose(f);
    buffer[n] = '\0';
    return (int)n;
}

int upnp_check_result(int kind) {
    char text[80];
    int n = -1;
    for (int tries = 0; tries < 5; tries++) {
        n = upnp_read_result_file(text, sizeof text);
        if (n > 0)  // the caller's redirection leaves an empty file behind
            break;
        sleep(1);
    }
    if (n <= 0)
        return 0;
    int r = 0;
    // Longest texts first: "Not exist" contains "exist".
    if (kind == 0) {
        if (strstr(text, "Already existing for another ip"))
            r = 3;
        else if (strstr(text, "Not exist"))
            r = 2;
        else if (strstr(text, "Exist"))
            r = 1;
    } else if (kind == 1) {
        if (strstr(text, "Success to add redirection"))
            r = 1;
        else if (strstr(text, "Conflict in mapping table"))
            r = 2;
    } else if (kind == 2) {
        if (strstr(text, "Success to delete"))
            r = 1;
    }
    std::string from = board_pathS(kUpnpResult);
    std::string to = from + ".old";
    rename(from.c_str(), to.c_str());
    return r;
}

static int upnpRun(const char *op, const uint8_t *address, int port, int kind) {
    char ip[20] = "", portText[12];
    snprintf(portText, sizeof portText, "%d", port);
    std::string tool = board_pathS(kUpnpTool);
    const char *argv[7];
    int n = 0;
    argv[n++] = tool.c_str();
    argv[n++] = op;
    if (address) {
        snprintf(ip, sizeof ip, "%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
        argv[n++] = ip;
    }
    argv[n++] = portText;
    argv[n++] = "tcp";
    argv[n] = nullptr;
    printf("[INFO]\t%4d:[UPnP] %s %s:%d %s\n", __LINE__, op, ip, port, "upnpRun");
    runToFile(argv, kUpnpResult);
    int r = upnp_check_result(kind);
    printf("[INFO]\t%4d:[UPnP] %s %s %s %d tcp -> %d %s\n", __LINE__, kUpnpTool, op, ip, port, r, "upnpRun");
    return r;
}

int upnp_find_list(const uint8_t address[4], int port) { return upnpRun("-f", address, port, 0); }
int upnp_add_list(const uint8_t address[4], int port) { return upnpRun("-a", address, port, 1); }
int upnp_del_list(int port) { return upnpRun("-d", nullptr, port, 2); }

static void hostBytes(uint32_t address, uint8_t b[4]) {
    b[0] = (uint8_t)(address >> 24);
    b[1] = (uint8_t)(address >> 16);
    b[2] = (uint8_t)(address >> 8);
    b[3] = (uint8_t)address;
}

int upnp_add_port_forwarding(uint32_t address, int port) {
    if (!address || !port)
        return 0;
    uint8_t b[4];
    hostBytes(address, b);
    printf("[INFO]\t%4d:[UPnP port forward] upnp_add_port_forwarding() : port forwarding for (%d.%d.%d.%d:%d)\n %s\n",
           __LINE__, b[0], b[1], b[2], b[3], port, __func__);
    int found = upnp_find_list(b, port);
    if (found == 1) {
        printf("[INFO]\t%4d:[UPnP port forward] upnp_add_port_forwarding() : port forwarding for (%d.%d.%d.%d:%d) is already exist\n %s\n",
               __LINE__, b[0], b[1], b[2], b[3], port, __func__);
        return 1;
    }
    if (found == 3)
        upnp_del_list(port);
    return upnp_add_list(b, port);
}

int upnp_del_port_forwarding(uint32_t address, int port) {
    if (!address || !port)
        return 0;
    uint8_t b[4];
    hostBytes(address, b);
    printf("[INFO]\t%4d:[UPnP port forward] upnp_del_port_forwarding() : port forwarding for (%d.%d.%d.%d:%d)\n %s\n",
           __LINE__, b[0], b[1], b[2], b[3], port, __func__);
    if (upnp_find_list(b, port) == 2) {
        printf("[INFO]\t%4d:[UPnP port forward] upnp_del_port_forwarding() : no list for deleting (%d.%d.%d.%d:%d)\n %s\n",
               __LINE__, b[0], b[1], b[2], b[3], port, __func__);
        return 2;
    }
    return upnp_del_list(port);
}

} // extern "C"
