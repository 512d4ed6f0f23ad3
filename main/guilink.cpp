// GUI link server: one client on 127.0.0.1:15150, frames reassembled from a
// 2,048-byte ring, and the sender every thread of term_main uses.
#include "guilink.h"

#include <arpa/inet.h>
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include "menu.h"
#include "system.h"
#include "term/sock.h"
#include "term/tcptable.h"

GuiClient g_clGui = {-1, 0, 0, {0, 0, 0, 0, nullptr}, {0}};

// One mutex guards the send descriptor and its close, so a frame is never
// written to a socket being closed (or to a reused descriptor number).
static pthread_mutex_t g_sendLock = PTHREAD_MUTEX_INITIALIZER;
static TcpServer g_guiServer;

// A blocked peer must not hold the senders (the card road) for long.
static const int kSendTimeoutSec = 2;

// Whether the link thread is reading or handling frames, and how often it
// has come back with nothing left unread; waiters of guiLinkCatchUp.
static pthread_mutex_t g_idleLock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t g_idleCond = PTHREAD_COND_INITIALIZER;
static bool g_linkBusy = false;
static uint64_t g_idlePasses = 0;
static pthread_t g_linkThread;
static bool g_linkThreadSet = false;

// Bytes the screen sent that the link has not read yet.
static int unreadBytes(void) {
    int n = 0;
    pthread_mutex_lock(&g_sendLock);
    if (g_clGui.fd < 0 || ioctl(g_clGui.fd, FIONREAD, &n) < 0)
        n = 0;
    pthread_mutex_unlock(&g_sendLock);
    return n;
}

static void setLinkBusy(bool busy) {
    pthread_mutex_lock(&g_idleLock);
    if (g_linkBusy && !busy) {
        g_idlePasses++;
        pthread_cond_broadcast(&g_idleCond);
    }
    g_linkBusy = busy;
    pthread_mutex_unlock(&g_idleLock);
}

bool guiLinkCatchUp(int timeoutMs) {
    if (g_linkThreadSet && pthread_equal(pthread_self(), g_linkThread))
        return true;
    struct timespec end;
    clock_gettime(CLOCK_REALTIME, &end);
    end.tv_sec += timeoutMs / 1000;
    end.tv_nsec += (long)(timeoutMs % 1000) * 1000000L;
    if (end.tv_nsec >= 1000000000L) {
        end.tv_sec++;
        end.tv_nsec -= 1000000000L;
    }
    pthread_mutex_lock(&g_idleLock);
    // Busy is set before the link reads, so bytes not yet read show here.
    bool behind = g_linkBusy || unreadBytes() > 0;
    uint64_t start = g_idlePasses;
    int r = 0;
    while (behind && g_idlePasses == start && r != ETIMEDOUT)
        r = pthread_cond_timedwait(&g_idleCond, &g_idleLock, &end);
    bool caught = !behind || g_idlePasses != start;
    pthread_mutex_unlock(&g_idleLock);
    return caught;
}

void gui_client_initial(void) {
    pthread_mutex_lock(&g_sendLock);
    g_clGui.fd = -1;
    pthread_mutex_unlock(&g_sendLock);
}

int gui_client_open(int index, int fd) {
    pthread_mutex_lock(&g_sendLock);
    if (g_clGui.fd >= 0 || fd < 0) {
        pthread_mutex_unlock(&g_sendLock);
        return -1;
    }
    // The senders write through their own descriptor: the server closes its
    // one when the read side ends, ours is closed under the lock.
    int sendFd = dup(fd);
    if (sendFd < 0 || queue_init(&g_clGui.ring, GUI_RING_SIZE) < 0) {
        if (sendFd >= 0)
            close(sendFd);
        pthread_mutex_unlock(&g_sendLock);
        return -1;
    }
    struct timeval tv = {kSendTimeoutSec, 0};
    setsockopt(sendFd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    g_clGui.fd = sendFd;
    g_clGui.index = (uint16_t)index;
    g_clGui.headerCount = 0;
    memset(g_clGui.header, 0, sizeof g_clGui.header);
    pthread_mutex_unlock(&g_sendLock);
    return 0;
}

void gui_client_close(int index) {
    pthread_mutex_lock(&g_sendLock);
    if (g_clGui.fd >= 0 && index == g_clGui.index) {
        close(g_clGui.fd);
        g_clGui.fd = -1;
        g_clGui.headerCount = 0;
        queue_destory(&g_clGui.ring);
    }
    pthread_mutex_unlock(&g_sendLock);
}

static uint32_t le32(const uint8_t *b) {
    return (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
}

static uint16_t headerLen(void) { return (uint16_t)(g_clGui.header[6] | (g_clGui.header[7] << 8)); }

static int ringCount(void) { return __atomic_load_n(&g_clGui.ring.count, __ATOMIC_ACQUIRE); }

// One byte of a frame header. A frame starts with 0xC5 0x02: after 0xC5
// anything else restarts the search at that byte, so a stray 0xC5 never
// swallows the next frame and "C5 FF ..." is never taken for one.
static void headerByte(uint8_t b) {
    if (g_clGui.headerCount == 0 || (g_clGui.headerCount == 1 && b != GUI_FRAME_MARKER)) {
        g_clGui.headerCount = b == GUI_FRAME_START ? 1 : 0;
        g_clGui.header[0] = b;
        return;
    }
    g_clGui.header[g_clGui.headerCount++] = b;
    if (g_clGui.headerCount < GUI_FRAME_HEADER)
        return;
    uint16_t len = headerLen();
    if (len > GUI_PAYLOAD_MAX) {
        // A length no frame can have: drop the header and look for the next
        // start among its bytes (a stray 0xC5 just before a real frame)
        // instead of waiting for bytes that would stall the link.
        printf("[INFO]\t%4d:GUI(0):Err- frame cmd %u len %u dropped %s\n", __LINE__,
               (unsigned)(g_clGui.header[2] | (g_clGui.header[3] << 8)), (unsigned)len, __func__);
        uint8_t rest[GUI_FRAME_HEADER - 1];
        memcpy(rest, g_clGui.header + 1, sizeof rest);
        g_clGui.headerCount = 0;
        for (uint8_t r : rest)
            headerByte(r);
    } else if (len == 0) {
        g_clGui.headerCount = 0;
        decodePacket(le32(g_clGui.header), le32(g_clGui.header + 4), nullptr);
    }
}

void decodeGuiProcess(int index, const uint8_t *data, int length) {
    // Only the reading thread changes the ring; the senders never touch it.
    if (g_clGui.fd < 0 || index != g_clGui.index || !g_clGui.ring.buffer || length <= 0)
        return;
    if (queuePutBytes(&g_clGui.ring, length, data) < 0)
        printf("[INFO]\t%4d:GUI(0):Err- ring full, %d bytes dropped %s\n", __LINE__, length, __func__);
    while (ringCount() > 0) {
        if (g_clGui.headerCount == GUI_FRAME_HEADER) {
            uint16_t len = headerLen();
            if (ringCount() < len)
                return;
            uint8_t *payload = (uint8_t *)malloc(len ? len : 1);
            if (!payload)
                return;
            queueGetBytes(&g_clGui.ring, len, payload);
            g_clGui.headerCount = 0;
            decodePacket(le32(g_clGui.header), le32(g_clGui.header + 4), payload);
            free(payload);
            if (ringCount() == 0)
                return;
            continue;
        }
        uint8_t b;
        if (queueGetByte(&g_clGui.ring, &b) < 0)
            return;
        headerByte(b);
    }
}

static int writeAll(int fd, const uint8_t *b, size_t n) {
    size_t done = 0;
    while (done < n) {
        ssize_t w = send(fd, b + done, n - done, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            break;
        done += (size_t)w;
    }
    if (done == n)
        return 0;
    // Part of a frame went out: the stream is out of step, so end the
    // connection; the reader sees it close and the GUI connects again.
    if (done > 0)
        shutdown(fd, SHUT_RDWR);
    return -1;
}

int SendMsgToGUI(int cmd, uint8_t p1, uint8_t p2, uint16_t len, const void *data) {
    if (!data)
        len = 0;
    size_t total = GUI_FRAME_HEADER + (size_t)len;
    uint8_t stackBuf[GUI_FRAME_HEADER + 512];
    uint8_t *frame = total <= sizeof stackBuf ? stackBuf : (uint8_t *)malloc(total);
    if (!frame)
        return -1;
    frame[0] = GUI_FRAME_START;
    frame[1] = GUI_FRAME_MARKER;
    frame[2] = (uint8_t)cmd;
    frame[3] = (uint8_t)(cmd >> 8);
    frame[4] = p1;
    frame[5] = p2;
    frame[6] = (uint8_t)len;
    frame[7] = (uint8_t)(len >> 8);
    if (len)
        memcpy(frame + GUI_FRAME_HEADER, data, len);
    int r = -1;
    pthread_mutex_lock(&g_sendLock);
    if (g_clGui.fd >= 0)
        r = writeAll(g_clGui.fd, frame, total);
    pthread_mutex_unlock(&g_sendLock);
    if (frame != stackBuf)
        free(frame);
    return r;
}

int SendAuthMenuToGUI(void) {
    _gui_menu_ menu;
    memset(&menu, 0, sizeof menu);
    menuSetDefaultGui(&menu);
    return SendMsgToGUI(MQ_MGUI_MENU_DEFAULT, 0, 0, sizeof menu, &menu);
}

int SetModetoGUI(void) {
    uint8_t work = g_tmSystem.mode_workState, gui = (uint8_t)g_tmSystem.mode_guiState;
    printf("[INFO]\t%4d:----MQ_MGUI_MODE--mode_workState = %d, mode_guiState = %d. %s\n", __LINE__, work, gui,
           __func__);
    return SendMsgToGUI(MQ_MGUI_MODE, work, gui, 0, nullptr);
}

void SetDefaultGUI(void) {}

// The link serves the terminal's own user interface only: the connecting
// socket must belong to the user term_main runs as. Only a live connection
// counts: the peer's entry must match both ends exactly, be ESTABLISHED and
// have a socket (inode); a client that wrote and closed at once leaves an
// entry (TIME_WAIT, uid 0, inode 0) that proves nothing and is refused.
static bool peerIsSameUser(int fd) {
    struct sockaddr_in me, peer;
    socklen_t l1 = sizeof me, l2 = sizeof peer;
    if (getsockname(fd, (struct sockaddr *)&me, &l1) < 0 || getpeername(fd, (struct sockaddr *)&peer, &l2) < 0 ||
        me.sin_family != AF_INET || peer.sin_family != AF_INET)
        return false;
    term::TcpEntry e;
    const char *why = nullptr;
    if (!term::tcpTableFind(peer.sin_addr.s_addr, ntohs(peer.sin_port), me.sin_addr.s_addr, ntohs(me.sin_port), &e))
        why = "no socket entry";
    else if (e.state != term::kTcpEstablished || e.inode == 0)
        why = "not a live connection";
    else if (e.uid != (unsigned long)geteuid())
        why = "another user";
    if (why)
        printf("[INFO]\t%4d:GUI(0):Err- client port %u refused: %s %s\n", __LINE__, (unsigned)ntohs(peer.sin_port),
               why, __func__);
    return !why;
}

void *threadGuifunction(void *name) {
    TcpServer *srv = &g_guiServer;
    if (tcp_server_open(srv, GUI_LINK_PORT, 1) < 0) {
        printf("[INFO]\t%4d:GUI(0):Err- link not open %s\n", __LINE__, __func__);
    }
    srv->onReceive = decodeGuiProcess;
    gui_client_initial();
    g_linkThread = pthread_self();
    g_linkThreadSet = true;

    while (g_running) {
        if (srv->sock < 0) {
            // Port still taken: try again each second.
            struct timeval tv = {1, 0};
            select(0, nullptr, nullptr, nullptr, &tv);
            if (g_running && tcp_server_open(srv, GUI_LINK_PORT, 1) == 0)
                srv->onReceive = decodeGuiProcess;
            continue;
        }
        fd_set ready = srv->readSet;
        struct timeval tv = {1, 0};
        int n = select(srv->maxFd + 1, &ready, nullptr, nullptr, &tv);
        if (n <= 0) {
            setLinkBusy(false);
            continue;
        }
        if (FD_ISSET(srv->sock, &ready)) {
            int slot = tcp_server_accept(srv);
            if (slot < 0)
                continue;
            if (!peerIsSameUser(srv->client[slot])) {
                tcp_server_clientClose(srv, slot);
            } else if (gui_client_open(slot, srv->client[slot]) < 0) {
                printf("[INFO]\t%4d:gui_client_open fail %s\n", __LINE__, __func__);
                tcp_server_clientClose(srv, slot);
                printf("[INFO]\t%4d:tcp_server_clientClose %s\n", __LINE__, __func__);
            } else {
                printf("[INFO]\t%4d:gui_client_open okay %s\n", __LINE__, __func__);
            }
            continue;
        }
        setLinkBusy(true);
        if (tcp_server_receiveMsg(srv, &ready) < 0) {
            for (int i = 0; i < TCP_CLIENT_SLOTS; i++) {
                if (srv->client[i] == -1 && g_clGui.fd >= 0 && g_clGui.index == i) {
                    gui_client_close(i);
                    printf("[INFO]\t%4d:gui_client_close %s\n", __LINE__, __func__);
                }
            }
        }
        // Every frame read so far is handled: a card waiting on that goes on.
        if (unreadBytes() == 0)
            setLinkBusy(false);
    }
    tcp_server_close(srv);
    gui_client_close(g_clGui.index);
    setLinkBusy(false);
    printf("[INFO]\t%4d:End %s thread %s\n", __LINE__, (const char *)name, __func__);
    return nullptr;
}
