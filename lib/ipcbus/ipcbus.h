// Message sockets behind opaque handles: publisher (binds), subscriber
// (connects, takes every message), push (connects) and pull (binds), and
// handles of any ZeroMQ socket type that connect ("act") or bind ("passive").
// Each handle owns a ZeroMQ context of its own; a handle belongs to one
// thread at a time.
//
// Failures: the make functions return NULL with errno set (ZeroMQ's error
// of the bind, connect or socket; EINVAL for a null endpoint); send and
// receive return -1 (receive: -1 time-out, -2 receive failed) with the
// reason in errno / zmq_errno(). Null arguments or a size <= 0 give NULL or
// -1 with EINVAL. Nothing is printed.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define IPCBUS_EXPORT __attribute__((visibility("default")))

// The receive buffer a caller provides: a longer message is cut to this.
#define IPCBUS_RECV_MAX 1048576

typedef struct ipcbus_handle ipcbus_handle;

typedef struct ipcbus_errname {
    const char *name;
    int32_t code; // the negated error number
} ipcbus_errname;

// ZeroMQ error names, ended by {NULL, 0}; no function of the library uses it.
IPCBUS_EXPORT extern const ipcbus_errname elist[];

IPCBUS_EXPORT ipcbus_handle *ipcbus_make_publisher(const char *endpoint);
IPCBUS_EXPORT ipcbus_handle *ipcbus_make_subscriber(const char *endpoint);
IPCBUS_EXPORT ipcbus_handle *ipcbus_make_act_handle(const char *endpoint, int32_t type);
IPCBUS_EXPORT ipcbus_handle *ipcbus_make_passive_handle(const char *endpoint, int32_t type);
// Queues only to a connected pull peer (so a lone push does not swallow messages).
IPCBUS_EXPORT ipcbus_handle *ipcbus_make_push_handle(const char *endpoint);
IPCBUS_EXPORT ipcbus_handle *ipcbus_make_pull_handle(const char *endpoint);

// Bytes queued or -1; waits while the message cannot be queued.
IPCBUS_EXPORT int32_t ipcbus_send(ipcbus_handle *h, const void *buf, int32_t size);
IPCBUS_EXPORT int32_t ipcbus_publish_massage(ipcbus_handle *h, const void *buf, int32_t size);
// Bytes queued or -1 (EAGAIN when it cannot be queued at once).
IPCBUS_EXPORT int32_t ipcbus_send_nowait(ipcbus_handle *h, const void *buf, int32_t size);
// buf has room for IPCBUS_RECV_MAX bytes; timeout in ms (-1 none, 0 at once).
// The length received (at most IPCBUS_RECV_MAX), -1 on time-out, -2 on failure.
IPCBUS_EXPORT int32_t ipcbus_recv_timeout(ipcbus_handle *h, void *buf, int32_t timeout);
// Closes the socket, ends the context (as the socket's linger allows), frees h.
IPCBUS_EXPORT void ipcbus_destroy(ipcbus_handle *h);

#ifdef __cplusplus
}
#endif
