#include "networkhelper.h"

#include <arpa/inet.h>
#include <errno.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QHostAddress>
#include <QList>

#include "boardpath.h"

namespace {

const int kNlBuf = 8192;

QString dotted(uint32_t netOrder) {
    struct in_addr a;
    a.s_addr = netOrder;
    char text[INET_ADDRSTRLEN] = "0.0.0.0";
    inet_ntop(AF_INET, &a, text, sizeof text);
    return QString::fromLatin1(text);
}

// A dotted IPv4 text as the stand-ins write it, or empty.
QString plainIpv4(QByteArray text) {
    text = text.trimmed();
    struct in_addr a;
    if (text.isEmpty() || inet_pton(AF_INET, text.constData(), &a) != 1)
        return QString();
    return dotted(a.s_addr);
}

// An interface name that may become one path component.
bool goodIfName(const QString &n) {
    return !n.isEmpty() && n.size() < IFNAMSIZ && !n.contains('/') && !n.startsWith('.');
}

} // namespace

QString NetworkHelper::gatewayOfRouteTable(const QByteArray &table) {
    QList<QByteArray> lines = table.split('\n');
    for (int i = 1; i < lines.size(); i++) {
        QList<QByteArray> f = lines[i].simplified().split(' ');
        if (f.size() < 8)
            continue;
        bool ok1 = false, ok2 = false, ok3 = false;
        uint32_t dst = f[1].toUInt(&ok1, 16), gw = f[2].toUInt(&ok2, 16), mask = f[7].toUInt(&ok3, 16);
        // The default route: destination 0.0.0.0 with prefix 0, not any
        // destination whose text merely contains "0.0.0.0".
        if (ok1 && ok2 && ok3 && dst == 0 && mask == 0 && gw != 0)
            return dotted(gw); // the table holds addresses in network order
    }
    return QString();
}

QString NetworkHelper::hostGateway() {
    QFile table(boardPath("/proc/net/route"));
    if (table.open(QIODevice::ReadOnly)) {
        QString gw = gatewayOfRouteTable(table.read(1 << 16));
        return gw.isEmpty() ? "0.0.0.0" : gw;
    }
    QFile f(boardPath("/etc/net/gateway"));
    QString gw = f.open(QIODevice::ReadOnly) ? plainIpv4(f.readLine(64)) : QString();
    return gw.isEmpty() ? "0.0.0.0" : gw;
}

QString NetworkHelper::hostInterfaceValue(const QString &ifName, const char *file, const char *fallback) {
    if (!goodIfName(ifName))
        return fallback;
    QFile f(boardPath("/sys/class/net/" + ifName + "/" + file));
    QString v = f.open(QIODevice::ReadOnly) ? plainIpv4(f.readLine(64)) : QString();
    return v.isEmpty() ? fallback : v;
}

int NetworkHelper::readNlSock(int sock, char *buf, int bufSize, uint32_t seq, uint32_t pid) {
    int len = 0;
    for (;;) {
        if (len >= bufSize)
            return len;
        ssize_t n = recv(sock, buf + len, (size_t)(bufSize - len), 0);
        if (n < 0) {
            perror("SOCK READ: ");
            return -1;
        }
        struct nlmsghdr *h = reinterpret_cast<struct nlmsghdr *>(buf + len);
        if (n < (ssize_t)sizeof(struct nlmsghdr) || h->nlmsg_len < sizeof(struct nlmsghdr) ||
            h->nlmsg_len > (uint32_t)n || h->nlmsg_type == NLMSG_ERROR) {
            perror("Error in received packet");
            return -1;
        }
        if (h->nlmsg_type == NLMSG_DONE)
            return len;
        len += (int)n;
        if (!(h->nlmsg_flags & NLM_F_MULTI))
            return len;
        if (h->nlmsg_seq == seq && h->nlmsg_pid == pid)
            return len;
    }
}

bool NetworkHelper::parseRoutes(const struct nlmsghdr *msg, route_info *rt) {
    const struct rtmsg *rm = static_cast<const struct rtmsg *>(NLMSG_DATA(msg));
    if (rm->rtm_family != AF_INET || rm->rtm_table != RT_TABLE_MAIN)
        return false;
    rt->dstLen = rm->rtm_dst_len;
    int left = (int)RTM_PAYLOAD(msg);
    for (const struct rtattr *a = RTM_RTA(rm); RTA_OK(a, left); a = RTA_NEXT(a, left)) {
        uint32_t v = 0;
        if (RTA_PAYLOAD(a) >= sizeof v)
            memcpy(&v, RTA_DATA(a), sizeof v);
        switch (a->rta_type) {
        case RTA_OIF:
            if_indextoname(v, rt->ifName);
            break;
        case RTA_GATEWAY:
            rt->gateWay = v;
            break;
        case RTA_PREFSRC:
            rt->srcAddr = v;
            break;
        case RTA_DST:
            rt->dstAddr = v;
            break;
        }
    }
    return true;
}

QString NetworkHelper::DefaultGateway() {
    if (boardHostMode())
        return hostGateway();
    QString result = "0.0.0.0";
    int sock = socket(PF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (sock < 0) {
        perror("Socket Creation: ");
        return result;
    }
    alignas(struct nlmsghdr) char buf[kNlBuf];
    memset(buf, 0, sizeof buf);
    struct nlmsghdr *req = reinterpret_cast<struct nlmsghdr *>(buf);
    req->nlmsg_len = NLMSG_LENGTH(sizeof(struct rtmsg));
    req->nlmsg_type = RTM_GETROUTE;
    req->nlmsg_flags = NLM_F_DUMP | NLM_F_REQUEST;
    req->nlmsg_seq = 0;
    req->nlmsg_pid = (uint32_t)getpid();
    int len = -1;
    if (send(sock, req, req->nlmsg_len, 0) >= 0)
        len = readNlSock(sock, buf, kNlBuf, 1, (uint32_t)getpid());
    for (struct nlmsghdr *h = reinterpret_cast<struct nlmsghdr *>(buf); len > 0 && NLMSG_OK(h, (uint32_t)len);
         h = NLMSG_NEXT(h, len)) {
        route_info rt;
        memset(&rt, 0, sizeof rt);
        // Destination 0.0.0.0 with prefix 0 and a gateway.
        if (parseRoutes(h, &rt) && rt.dstAddr == 0 && rt.dstLen == 0 && rt.gateWay != 0) {
            result = dotted(rt.gateWay);
            break;
        }
    }
    close(sock);
    return result;
}

QString NetworkHelper::ioctlAddress(const QString &ifName, unsigned long request, const char *fallback) {
    if (!goodIfName(ifName))
        return fallback;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return fallback;
    struct ifreq ifr;
    memset(&ifr, 0, sizeof ifr);
    QByteArray name = ifName.toLatin1();
    memcpy(ifr.ifr_name, name.constData(), (size_t)name.size());
    ifr.ifr_addr.sa_family = AF_INET;
    QString result = fallback;
    if (ioctl(fd, request, &ifr) == 0) {
        struct sockaddr_in sin;
        memcpy(&sin, &ifr.ifr_addr, sizeof sin);
        result = dotted(sin.sin_addr.s_addr);
    }
    close(fd);
    return result;
}

QString NetworkHelper::getIPAddress(const QString &ifName) {
    if (boardHostMode())
        return hostInterfaceValue(ifName, "inet", "0.0.0.0");
    return ioctlAddress(ifName, SIOCGIFADDR, "0.0.0.0");
}

QString NetworkHelper::getSubnetMask(const QString &ifName) {
    if (boardHostMode())
        return hostInterfaceValue(ifName, "netmask", "255.255.255.0");
    return ioctlAddress(ifName, SIOCGIFNETMASK, "255.255.255.0");
}
