// TCP server, UDP endpoint and serial ports (see term/sock.h).
#include "term/sock.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "term/dlog.h"
#include "term/msgq.h"

#ifndef CMSPAR
#define CMSPAR 010000000000
#endif

namespace {

void recomputeMax(TcpServer *s) {
    int m = s->sock;
    for (int i = 0; i < TCP_CLIENT_SLOTS; i++)
        if (s->client[i] > m)
            m = s->client[i];
    s->maxFd = m;
}

int failOpen(TcpServer *s, int line, const char *what, int fd) {
    printf("[INFO]\t%4d:TCP(%d):Err- Server(%d) %s error(%d). %s\n", line, (int)getpid(), s->port, what,
           errno, "tcp_server_open");
    if (fd >= 0)
        close(fd);
    s->sock = -1;
    return -1;
}

struct Udp {
    int sock = -1;
    struct sockaddr_in local {};
    struct sockaddr_in peer {};
    int port = 0;
    ByteRing ring {};
};
Udp g_udp;

} // namespace

extern "C" {

int tcp_server_open(TcpServer *s, int port, int clients) {
    s->onReceive = nullptr;
    s->onClose = nullptr;
    s->port = port;
    s->limit = clients < 0 ? 0 : clients > TCP_CLIENT_SLOTS ? TCP_CLIENT_SLOTS : clients;
    for (int i = 0; i < TCP_CLIENT_SLOTS; i++) {
        s->client[i] = -1;
        s->clientAddr[i] = 0;
    }
    FD_ZERO(&s->readSet);
    s->maxFd = -1;
    s->sock = -1;

    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return failOpen(s, __LINE__, "socket()", -1);
    if (fd >= FD_SETSIZE) {
        errno = EMFILE;
        return failOpen(s, __LINE__, "socket()", fd);
    }
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    int fl = fcntl(fd, F_GETFL, 0);
    if (fl < 0)
        return failOpen(s, __LINE__, "F_GETFL", fd);
    if (fcntl(fd, F_SETFL, fl | O_NONBLOCK) < 0)
        return failOpen(s, __LINE__, "F_SETFL", fd);
    memset(&s->addr, 0, sizeof s->addr);
    s->addr.sin_family = AF_INET;
    s->addr.sin_port = htons((uint16_t)port);
    s->addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, (struct sockaddr *)&s->addr, sizeof s->addr) < 0)
        return failOpen(s, __LINE__, "bind()", fd);
    // A backlog of 0 still lets the kernel queue one connection; it is then
    // accepted and refused by tcp_server_accept.
    if (listen(fd, s->limit) < 0)
        return failOpen(s, __LINE__, "listen()", fd);
    s->sock = fd;
    FD_SET(fd, &s->readSet);
    s->maxFd = fd;
    char text[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &s->addr.sin_addr, text, sizeof text);
    printf("[INFO]\t%4d:TCP(%d): Server(%s:%d) ready. %s\n", __LINE__, (int)getpid(), text, port, __func__);
    return 0;
}

int tcp_server_accept(TcpServer *s) {
    if (s->sock < 0)
        return -1;
    struct sockaddr_in peer;
    socklen_t plen = sizeof peer;
    int fd = accept4(s->sock, (struct sockaddr *)&peer, &plen, SOCK_CLOEXEC);
    if (fd < 0) {
        printf("[INFO]\t%4d:TCP(%d):Err- Connection accepted(%d). %s\n", __LINE__, (int)getpid(), errno, __func__);
        return -1;
    }
    int slot = -1;
    if (s->limit > 0 && s->client[0] < 0)
        slot = 0;
    else if (s->limit == 2 && s->client[1] < 0)
        slot = 1;
    // A descriptor beyond the select() set cannot be watched: refused too.
    if (slot < 0 || fd >= FD_SETSIZE) {
        close(fd);
        printf("[INFO]\t%4d:TCP(%d): Denied client(%d) %s\n", __LINE__, (int)getpid(), fd, __func__);
        return -1;
    }
    // Client sockets stay blocking.
    int fl = fcntl(fd, F_GETFL, 0);
    if (fl >= 0 && (fl & O_NONBLOCK))
        fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    s->client[slot] = fd;
    s->clientAddr[slot] = peer.sin_addr.s_addr;
    printf("[INFO]\t%4d:TCP(%d): Connection client(%d)-%d/%d. %s\n", __LINE__, (int)getpid(), fd, slot, s->limit,
           __func__);
    FD_SET(fd, &s->readSet);
    if (fd > s->maxFd)
        s->maxFd = fd;
    return slot;
}

int tcp_server_receiveMsg(TcpServer *s, const fd_set *ready) {
    uint8_t buf[TCP_READ_CHUNK];
    for (int i = 0; i < TCP_CLIENT_SLOTS; i++) {
        int fd = s->client[i];
        if (fd < 0 || !FD_ISSET(fd, ready))
            continue;
        ssize_t n;
        do {
            n = read(fd, buf, sizeof buf);
        } while (n < 0 && errno == EINTR);
        if (n <= 0) {
            tcp_server_clientClose(s, i);
            if (s->onClose)
                s->onClose(i);
            return -1;
        }
        if (s->onReceive)
            s->onReceive(i, buf, (int)n);
        else
            printf("[%d] %.*s\n", i, (int)n, (const char *)buf);
    }
    return 0;
}

void tcp_server_clientClose(TcpServer *s, int slot) {
    if (slot < 0 || slot >= TCP_CLIENT_SLOTS || s->client[slot] < 0)
        return;
    int fd = s->client[slot];
    FD_CLR(fd, &s->readSet);
    close(fd);
    printf("[INFO]\t%4d:TCP(%d): Close client(%d). %s\n", __LINE__, (int)getpid(), slot, __func__);
    s->client[slot] = -1;
    s->clientAddr[slot] = 0;
    recomputeMax(s);
}

void tcp_server_close(TcpServer *s) {
    if (s->sock < 0)
        return;
    for (int i = 0; i < TCP_CLIENT_SLOTS; i++)
        tcp_server_clientClose(s, i);
    FD_CLR(s->sock, &s->readSet);
    shutdown(s->sock, SHUT_RDWR);
    close(s->sock);
    s->sock = -1;
    s->maxFd = -1;
    printf("[INFO]\t%4d:TCP(%d): Server(%d) closed. %s\n", __LINE__, (int)getpid(), s->port, __func__);
}

int tcp_server_accept2(TcpServer *s, const uint8_t *bytes, int length) {
    if (s->sock < 0)
        return -1;
    int fd = accept4(s->sock, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return -1;
    if (bytes && length > 0) {
        ssize_t w = send(fd, bytes, (size_t)length, MSG_NOSIGNAL);
        (void)w;
    }
    close(fd);
    printf("[INFO]\t%4d:TCP(%d): Denied client(%d). %s\n", __LINE__, (int)getpid(), fd, __func__);
    return -1;
}

// ---- UDP -------------------------------------------------------------------

int udp_open(int port) {
    if (g_udp.sock >= 0)
        udp_close();
    g_udp.port = port;
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        d_print(0, "UDP(%d):Err- Server(%d) socket() error(%d).\r\n", (int)getpid(), port, errno);
        return -1;
    }
    memset(&g_udp.local, 0, sizeof g_udp.local);
    g_udp.local.sin_family = AF_INET;
    g_udp.local.sin_port = htons((uint16_t)port);
    g_udp.local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(fd, (struct sockaddr *)&g_udp.local, sizeof g_udp.local) < 0) {
        d_print(0, "UDP(%d):Err- Server(%d) bind() error(%d).\r\n", (int)getpid(), port, errno);
        close(fd);
        return -1;
    }
    if (queue_init(&g_udp.ring, 2048) < 0) {
        close(fd);
        return -1;
    }
    memset(&g_udp.peer, 0, sizeof g_udp.peer);
    g_udp.sock = fd;
    d_print(0, "UDP(%d): Server(%d) ready.\r\n", (int)getpid(), port);
    return 0;
}

void udp_close(void) {
    if (g_udp.sock < 0)
        return;
    close(g_udp.sock);
    g_udp.sock = -1;
    queue_destory(&g_udp.ring);
    d_print(0, "UDP(%d): Server(%d) closed.\r\n", (int)getpid(), g_udp.port);
}

int udp_read(uint8_t *buffer, int size) {
    if (g_udp.sock < 0 || !buffer || size <= 0)
        return 0;
    socklen_t plen = sizeof g_udp.peer;
    ssize_t n = recvfrom(g_udp.sock, buffer, (size_t)size, 0, (struct sockaddr *)&g_udp.peer, &plen);
    return (int)n;
}

int udp_write(const uint8_t *bytes, int length) {
    if (g_udp.sock < 0 || !bytes || length <= 0)
        return 0;
    return (int)sendto(g_udp.sock, bytes, (size_t)length, 0, (struct sockaddr *)&g_udp.peer, sizeof g_udp.peer);
}

// ---- Serial ports ------------------------------------------------------------

static speed_t baudFlag(int baud) {
    switch (baud) {
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 230400: return B230400;
    default: return B115200;
    }
}

Rs232 *rs232_open(const char *path, int baud, int dataBits, int parity, int stopBits, int *err) {
    int dummy;
    if (!err)
        err = &dummy;
    struct stat st;
    // A path that does not fit the handle names no device we can keep.
    if (!path || strlen(path) > RS232_PATH_MAX || stat(path, &st) < 0) {
        printf("[INFO]\t%4d:COMM(%d):Err- %s not find.\r\n %s\n", __LINE__, (int)getpid(), path ? path : "", __func__);
        *err = -6;
        return nullptr;
    }
    Rs232 *h = (Rs232 *)calloc(1, sizeof(Rs232));
    if (!h) {
        printf("[INFO]\t%4d:COMM(%d):Err- %s memory malloc fail.\r\n %s\n", __LINE__, (int)getpid(), path, __func__);
        *err = -1;
        return nullptr;
    }
    h->fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    struct termios tio;
    if (h->fd < 0 || tcgetattr(h->fd, &tio) < 0) {
        printf("[INFO]\t%4d:COMM(%d):Err- %s open error.\r\n %s\n", __LINE__, (int)getpid(), path, __func__);
        if (h->fd >= 0)
            close(h->fd);
        free(h);
        *err = -2;
        return nullptr;
    }
    snprintf(h->path, sizeof h->path, "%s", path);
    h->baud = baud;
    h->dataBits = dataBits;
    h->stopBits = stopBits;
    h->parity = parity;

    cfmakeraw(&tio);
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    speed_t sp = baudFlag(baud);
    cfsetispeed(&tio, sp);
    cfsetospeed(&tio, sp);
    tio.c_cflag &= ~CSIZE;
    switch (dataBits) {
    case 5: tio.c_cflag |= CS5; break;
    case 6: tio.c_cflag |= CS6; break;
    case 7: tio.c_cflag |= CS7; break;
    default: tio.c_cflag |= CS8; break;
    }
    if (stopBits == 2)
        tio.c_cflag |= CSTOPB;
    else
        tio.c_cflag &= ~CSTOPB;
    tio.c_cflag |= CREAD | CLOCAL;
    tio.c_cflag &= ~(PARENB | PARODD | CMSPAR);
    switch (parity) {
    case 'e': case 'E': tio.c_cflag |= PARENB; break;
    case 'o': case 'O': tio.c_cflag |= PARENB | PARODD; break;
    case 'm': case 'M': tio.c_cflag |= PARENB | CMSPAR; break;            // bit always 0
    case 's': case 'S': tio.c_cflag |= PARENB | CMSPAR | PARODD; break;   // bit always 1
    case 'n': case 'N': printf("[INFO]\t%4d:COMM(%d): %s no parity.\r\n %s\n", __LINE__, (int)getpid(), path, __func__); break;
    default: break;
    }
    tcflush(h->fd, TCIFLUSH);
    tcsetattr(h->fd, TCSANOW, &tio);
    *err = 0;
    return h;
}

int rs232_read(Rs232 *h, uint8_t *buffer, int size) {
    if (!h || !buffer || size <= 0)
        return 0;
    memset(buffer, 0, (size_t)size);
    ssize_t n = read(h->fd, buffer, (size_t)size);
    return n < 0 ? 0 : (int)n;
}

int rs232_write(Rs232 *h, const uint8_t *bytes, int length) {
    if (!h || !bytes || length <= 0)
        return -1;
    return (int)write(h->fd, bytes, (size_t)length);
}

void rs232_close(Rs232 *h) {
    if (!h)
        return;
    if (h->fd >= 0)
        close(h->fd);
    free(h);
}

int rs232_9bitMark(Rs232 *h, int mark) {
    if (!h)
        return -1;
    tcdrain(h->fd);
    struct termios tio;
    if (tcgetattr(h->fd, &tio) < 0)
        return -1;
    tio.c_cflag |= PARENB | CMSPAR;
    if (mark)
        tio.c_cflag |= PARODD;
    else
        tio.c_cflag &= ~PARODD;
    return tcsetattr(h->fd, TCSANOW, &tio);
}

} // extern "C"
