// Codecs of the serial links behind the RS-485 transceiver (9-bit addressed
// door-controller frames, the serial-to-CAN link), the record queues and the
// Ethernet PHY registers. The daemon opens no port: they are ready for a
// link to be brought up.
#pragma once
#include <stdint.h>

#include "term/msgq.h"
#include "term/sock.h"

#define MICOM_CMD_DEFAULT_ACK 0x80
#define MICOM_CMD_CARD_ACK 0x89
#define MICOM_FRAME_MIN 6 // address, length (2), command, 0x10, checksum
#define TTY2CAN_FRAME 12

#define SERIAL_QUEUE_SLOTS 10
#define SERIAL_QUEUE_RECORD 916

typedef struct SerialQueue {
    uint8_t slot[SERIAL_QUEUE_SLOTS][SERIAL_QUEUE_RECORD];
    int32_t front;
    int32_t rear;
} SerialQueue;

extern SerialQueue queue;
extern SerialQueue tty2canQueue;

// frame: address at 0, command at 3 and n data bytes at 5 filled in; room
// for n + 6 bytes. 0, or -1 for a null port or frame or a bad n.
int sendMicom(Rs232 *port, int n, uint8_t *frame);
int sendMicomDefaultAck(Rs232 *port, uint8_t *frame);
int sendMicom_Rs422_Card_Ack(Rs232 *port, uint8_t *frame);
// 0 when bytes[n] is the XOR of bytes[0..n-1], else -1.
int checksumMicom(int n, const uint8_t *bytes);
void debug_micom_tx_pritf(int n, const uint8_t *bytes);

int rs485_write(Rs232 *port, int len, const uint8_t *bytes);
int sendTty2Can(Rs232 *port, int len, const uint8_t *bytes);
int send_RS45_tx(Rs232 *port, int n, const uint8_t *bytes);

// Reads every byte the ring holds and logs the frames found.
void decodeTty2Can(ByteRing *ring);
void clearCountByte(void);

void InitQueue(SerialQueue *q);
int IsFull(const SerialQueue *q);
int IsEmpty(const SerialQueue *q);
// 0, or -1 (logged) when the queue holds its nine records already.
int Enqueue(SerialQueue *q, const uint8_t *record);
// 1 and the front record in out, or 0 when empty.
int Dequeue(SerialQueue *q, uint8_t *out);
// Both queues emptied (daemon start).
void serial_initQueues(void);

// The MII request: interface, PHY address, register, value in and out.
typedef struct PhyRequest {
    char ifname[16];
    uint16_t phy;
    uint16_t reg;
    uint16_t valIn;
    uint16_t valOut;
} PhyRequest;

// The register file of the simulated eth0 (host mode): 32 PHY addresses of
// 32 little-endian 16-bit registers.
#define PHY_HOST_REGS "/sys/class/net/eth0/phy-regs"

uint16_t a8032_read(uint16_t phy, uint16_t reg);
int a8032_write(uint16_t phy, uint16_t reg, uint16_t value);
// 0 (value holds the register read) or minus errno; "__phy_op error" printed.
int __phy_op(PhyRequest *req, uint16_t *value, unsigned long request);
