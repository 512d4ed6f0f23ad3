// Serial link codecs, record queues and PHY register access.
#include "seriallink.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/mii.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include "io.h"
#include "term/board.h"
#include "term/gpio.h"
#include "term/tmtime.h"

SerialQueue queue;
SerialQueue tty2canQueue;

namespace {

uint8_t xorOf(const uint8_t *b, int n) {
    uint8_t x = 0;
    for (int i = 0; i < n; i++)
        x ^= b[i];
    return x;
}

int sendFramed(Rs232 *port, int n, uint8_t *frame) {
    if (!port || !frame || n < 0 || n > 0xFFFF - MICOM_FRAME_MIN) {
        IO_LOG("MICOM:ERR-no port or frame (n %d)", n);
        return -1;
    }
    int total = n + MICOM_FRAME_MIN;
    frame[1] = (uint8_t)(total & 0xFF);
    frame[2] = (uint8_t)(total >> 8);
    frame[4] = 0x10;
    frame[5 + n] = xorOf(frame, 5 + n);
    debug_micom_tx_pritf(5 + n, frame);
    // Only the address byte goes out with the ninth bit set.
    rs232_9bitMark(port, 1);
    mSleepZ(1);
    rs232_write(port, frame, 1);
    rs232_9bitMark(port, 0);
    mSleepZ(1);
    rs232_write(port, frame + 1, 5 + n);
    mSleepZ(10);
    return 0;
}

int ack(Rs232 *port, uint8_t *frame, uint8_t command) {
    if (!frame)
        return sendFramed(port, 0, frame);
    frame[3] = command;
    return sendFramed(port, 0, frame);
}

int drivenWrite(Rs232 *port, int len, const uint8_t *bytes, bool log) {
    if (!port || !bytes || len <= 0)
        return -1;
    gpio_set_val(GPIO_RS485_TX, 1);
    if (log) {
        IO_LOG("len = %x", len);
        for (int i = 0; i < 3 && i < len; i++)
            IO_LOG("pData = %x", bytes[i]);
    }
    rs232_write(port, bytes, len);
    tcdrain(port->fd);
    usleep((useconds_t)len * 32);
    gpio_set_val(GPIO_RS485_TX, 0);
    return 0;
}

// Serial-to-CAN decoder: 0 seeking, 2 in a frame.
int g_status;
int g_index;
uint8_t g_frame[TTY2CAN_FRAME];

int g_phySock = -1;

int phyHost(PhyRequest *req, unsigned long request) {
    int fd = open(board_pathS(PHY_HOST_REGS).c_str(), request == SIOCSMIIREG ? O_RDWR : O_RDONLY);
    if (fd < 0) {
        errno = ENODEV; // no PHY behind the simulated interface
        return -1;
    }
    off_t at = ((off_t)(req->phy & 0x1F) * 32 + (req->reg & 0x1F)) * 2;
    uint8_t b[2] = {(uint8_t)(req->valIn & 0xFF), (uint8_t)(req->valIn >> 8)};
    ssize_t n = request == SIOCSMIIREG ? pwrite(fd, b, 2, at) : pread(fd, b, 2, at);
    int err = errno;
    close(fd);
    if (n != 2) {
        errno = n < 0 ? err : EIO;
        return -1;
    }
    if (request == SIOCGMIIREG)
        req->valOut = (uint16_t)(b[0] | b[1] << 8);
    return 0;
}

int phyBoard(PhyRequest *req, unsigned long request) {
    if (g_phySock < 0) {
        g_phySock = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (g_phySock < 0)
            return -1;
    }
    struct ifreq ifr;
    memset(&ifr, 0, sizeof ifr);
    memcpy(ifr.ifr_name, req->ifname, IFNAMSIZ - 1);
    struct mii_ioctl_data *mii = (struct mii_ioctl_data *)&ifr.ifr_data;
    mii->phy_id = req->phy;
    mii->reg_num = req->reg;
    mii->val_in = req->valIn;
    mii->val_out = 0;
    if (ioctl(g_phySock, request, &ifr) < 0)
        return -1;
    req->valOut = mii->val_out;
    return 0;
}

} // namespace

int sendMicom(Rs232 *port, int n, uint8_t *frame) { return sendFramed(port, n, frame); }
int sendMicomDefaultAck(Rs232 *port, uint8_t *frame) {
    return ack(port, frame, MICOM_CMD_DEFAULT_ACK);
}
int sendMicom_Rs422_Card_Ack(Rs232 *port, uint8_t *frame) {
    return ack(port, frame, MICOM_CMD_CARD_ACK);
}

int checksumMicom(int n, const uint8_t *bytes) {
    if (!bytes || n < 0)
        return -1;
    return xorOf(bytes, n) == bytes[n] ? 0 : -1;
}

void debug_micom_tx_pritf(int n, const uint8_t *bytes) {
    printf("-tx:");
    for (int i = 0; bytes && i <= n; i++)
        printf("%c", bytes[i]);
    printf("\n");
    fflush(stdout);
}

int rs485_write(Rs232 *port, int len, const uint8_t *bytes) {
    return drivenWrite(port, len, bytes, true);
}

int sendTty2Can(Rs232 *port, int len, const uint8_t *bytes) {
    return drivenWrite(port, len, bytes, false);
}

int send_RS45_tx(Rs232 *port, int n, const uint8_t *bytes) {
    if (!port || !bytes || n <= 0)
        return -1;
    debug_micom_tx_pritf(0, bytes);
    gpio_set_val(GPIO_RS485_TX, 1);
    rs232_write(port, bytes, n);
    gpio_set_val(GPIO_RS485_TX, 0);
    return 0;
}

void decodeTty2Can(ByteRing *ring) {
    g_status = 0;
    g_index = 0;
    uint8_t b;
    while (ring && queueGetByte(ring, &b) == 0) {
        IO_LOG("%02x", b);
        if (g_status == 0) {
            if (g_index == 0) {
                if (b == 0x1F)
                    g_frame[g_index++] = b;
                continue;
            }
            g_frame[g_index++] = b;
            if (g_index == 4) {
                if ((b & 0xEF) == 2)
                    g_status = 2;
                else
                    g_index = 0;
            }
            continue;
        }
        g_frame[g_index] = b;
        if (g_frame[4] == 0x81)
            IO_LOG("DEVICE_CONTROL");
        else if (g_frame[4] == 0x82)
            IO_LOG("EL_STATUS");
        if (++g_index == TTY2CAN_FRAME)
            g_status = g_index = 0;
    }
}

void clearCountByte(void) { g_index = 0; }

void InitQueue(SerialQueue *q) { q->front = q->rear = 0; }
int IsFull(const SerialQueue *q) { return (q->rear + 1) % SERIAL_QUEUE_SLOTS == q->front; }
int IsEmpty(const SerialQueue *q) { return q->front == q->rear; }

int Enqueue(SerialQueue *q, const uint8_t *record) {
    if (IsFull(q)) {
        IO_LOG("queue full: record refused");
        return -1;
    }
    memcpy(q->slot[q->rear], record, SERIAL_QUEUE_RECORD);
    q->rear = (q->rear + 1) % SERIAL_QUEUE_SLOTS;
    return 0;
}

int Dequeue(SerialQueue *q, uint8_t *out) {
    if (IsEmpty(q))
        return 0;
    memcpy(out, q->slot[q->front], SERIAL_QUEUE_RECORD);
    q->front = (q->front + 1) % SERIAL_QUEUE_SLOTS;
    return 1;
}

void serial_initQueues(void) {
    InitQueue(&queue);
    InitQueue(&tty2canQueue);
}

int __phy_op(PhyRequest *req, uint16_t *value, unsigned long request) {
    if (!req || !value) {
        printf("__phy_op error\n");
        return -EINVAL;
    }
    req->valIn = *value;
    req->valOut = 0;
    int r = board_hostMode() ? phyHost(req, request) : phyBoard(req, request);
    if (r < 0) {
        int err = errno;
        printf("__phy_op error\n");
        fflush(stdout);
        return -err;
    }
    *value = req->valOut;
    return 0;
}

uint16_t a8032_read(uint16_t phy, uint16_t reg) {
    PhyRequest req;
    memset(&req, 0, sizeof req);
    strcpy(req.ifname, "eth0");
    req.phy = phy;
    req.reg = reg;
    uint16_t v = 0;
    return __phy_op(&req, &v, SIOCGMIIREG) == 0 ? v : 0;
}

int a8032_write(uint16_t phy, uint16_t reg, uint16_t value) {
    PhyRequest req;
    memset(&req, 0, sizeof req);
    strcpy(req.ifname, "eth0");
    req.phy = phy;
    req.reg = reg;
    uint16_t v = value;
    return __phy_op(&req, &v, SIOCSMIIREG);
}
