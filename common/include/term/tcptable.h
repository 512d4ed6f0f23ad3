// Owner of a loopback TCP socket, read from the kernel's socket tables
// (/proc/self/net/tcp and tcp6 of this network namespace). Loopback TCP
// carries no peer credentials; the tables name each socket's user. Header
// only: term_main and term_gui (which does not link the common library) use
// the same lookup.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdint.h>

namespace term {

enum { kTcpEstablished = 0x01, kTcpListen = 0x0A };

struct TcpEntry {
    unsigned state;
    unsigned long uid;
    unsigned long inode;
};

// The entry of the socket whose local end is lip:lport and remote end rip:rport
// (IPv4 addresses in network order, ports in host order), looked for in tcp
// and, as IPv4-mapped addresses, in tcp6. 1 when found, 0 otherwise.
inline int tcpTableFind(uint32_t lip, unsigned lport, uint32_t rip, unsigned rport, TcpEntry *out) {
    const uint32_t mapped = htonl(0x0000FFFFu);
    const char *files[2] = {"/proc/self/net/tcp", "/proc/self/net/tcp6"};
    for (int v6 = 0; v6 < 2; v6++) {
        FILE *f = fopen(files[v6], "r");
        if (!f)
            continue;
        char line[512];
        int found = 0;
        while (!found && fgets(line, sizeof line, f)) {
            unsigned l[4] = {0, 0, 0, 0}, r[4] = {0, 0, 0, 0}, lp, rp, st;
            unsigned long uid, inode;
            int n;
            if (v6)
                n = sscanf(line, " %*u: %8X%8X%8X%8X:%4X %8X%8X%8X%8X:%4X %2X %*x:%*x %*x:%*x %*x %lu %*d %lu",
                           &l[0], &l[1], &l[2], &l[3], &lp, &r[0], &r[1], &r[2], &r[3], &rp, &st, &uid,
                           &inode) == 13
                        ? 1
                        : 0;
            else
                n = sscanf(line, " %*u: %8X:%4X %8X:%4X %2X %*x:%*x %*x:%*x %*x %lu %*d %lu", &l[3], &lp,
                           &r[3], &rp, &st, &uid, &inode) == 7
                        ? 1
                        : 0;
            if (!n)
                continue;
            if (v6 && !(l[0] == 0 && l[1] == 0 && l[2] == mapped && r[0] == 0 && r[1] == 0 && r[2] == mapped))
                continue;
            if (l[3] != lip || lp != lport || r[3] != rip || rp != rport)
                continue;
            out->state = st;
            out->uid = uid;
            out->inode = inode;
            found = 1;
        }
        fclose(f);
        if (found)
            return 1;
    }
    return 0;
}

} // namespace term
