// The live IPv4 address, netmask and default gateway as dotted text, with a
// fixed fallback for every failure. On the board they come from the kernel
// (rtnetlink route dump, interface ioctls); in host mode from the simulated
// eth0 and router that the network stand-ins keep under the board root.
#pragma once
#include <stdint.h>

#include <QString>

struct route_info {
    uint32_t dstAddr;
    uint32_t srcAddr;
    uint32_t gateWay;
    uint8_t dstLen; // prefix length of the destination
    char ifName[16];
};

class NetworkHelper {
  public:
    // "0.0.0.0" when there is no default route or anything fails.
    QString DefaultGateway();
    // "0.0.0.0" when the interface has no address.
    QString getIPAddress(const QString &ifName);
    // "255.255.255.0" when the netmask cannot be read.
    QString getSubnetMask(const QString &ifName);

    // The steps of DefaultGateway on the board.
    int readNlSock(int sock, char *buf, int bufSize, uint32_t seq, uint32_t pid);
    // False when the message is not an IPv4 route of the main table.
    bool parseRoutes(const struct nlmsghdr *msg, route_info *rt);

    // The default route's gateway of a route table in the kernel's
    // /proc/net/route text form; empty when it holds none.
    static QString gatewayOfRouteTable(const QByteArray &table);

  private:
    QString hostGateway();
    QString hostInterfaceValue(const QString &ifName, const char *file, const char *fallback);
    QString ioctlAddress(const QString &ifName, unsigned long request, const char *fallback);
};
