// TCP server with up to two client slots, one UDP endpoint, and serial ports
// with stick parity for 9-bit addressing.
#pragma once
#include <netinet/in.h>
#include <stdint.h>
#include <sys/select.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TCP_CLIENT_SLOTS 2
#define TCP_READ_CHUNK 1024

typedef void (*tcp_recv_cb)(int slot, const uint8_t *bytes, int length);
typedef void (*tcp_close_cb)(int slot);

// Owned by the caller, filled by tcp_server_open.
typedef struct TcpServer {
    int32_t port;
    int32_t sock;                          // listening socket, -1 when closed
    struct sockaddr_in addr;
    int32_t limit;                         // client limit 0..2
    int32_t client[TCP_CLIENT_SLOTS];      // -1 for a free slot
    uint32_t clientAddr[TCP_CLIENT_SLOTS]; // network byte order
    fd_set readSet;                        // listening socket and the clients
    int32_t maxFd;
    tcp_recv_cb onReceive;
    tcp_close_cb onClose;
} TcpServer;

// Listens on 127.0.0.1:port (non-blocking listening socket). 0 or -1.
// Descriptors that a select() set cannot hold are refused.
int tcp_server_open(TcpServer *server, int port, int clients);
// The slot of the new client, or -1 (accept failed or the client was refused).
int tcp_server_accept(TcpServer *server);
// Reads every ready slot once (up to 1,024 bytes) and hands the bytes to the
// receive callback. -1 at once when a client closed (after the disconnect
// callback ran with its slot); 0 otherwise.
int tcp_server_receiveMsg(TcpServer *server, const fd_set *ready);
void tcp_server_clientClose(TcpServer *server, int slot);
void tcp_server_close(TcpServer *server);
// Accepts one connection, writes the bytes to it and closes it; always -1.
int tcp_server_accept2(TcpServer *server, const uint8_t *bytes, int length);

// The one UDP endpoint of the process.
int udp_open(int port);
void udp_close(void);
int udp_read(uint8_t *buffer, int size);
int udp_write(const uint8_t *bytes, int length);

#define RS232_PATH_MAX 19

typedef struct Rs232 {
    int32_t fd;
    char path[RS232_PATH_MAX + 1];
    int32_t baud;
    int32_t dataBits;
    int32_t stopBits;
    int32_t parity;   // letter
} Rs232;

// The handle, or null with *err -6 (no such device, or a path longer than 19
// characters), -1 (no memory), -2 (cannot open or configure).
Rs232 *rs232_open(const char *path, int baud, int dataBits, int parity, int stopBits, int *err);
int rs232_read(Rs232 *h, uint8_t *buffer, int size);
int rs232_write(Rs232 *h, const uint8_t *bytes, int length);
void rs232_close(Rs232 *h);
// Waits for the output to drain, then sets stick parity: 1 (mark != 0) or 0.
int rs232_9bitMark(Rs232 *h, int mark);

#ifdef __cplusplus
}
#endif
