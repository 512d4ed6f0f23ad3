// ZeroMQ socket wrapper. The make functions check what the caller passes and
// what ZeroMQ answers in every build: a bad argument or a refused bind,
// connect or subscription gives NULL with errno, never an abort.
#include <errno.h>
#include <stdlib.h>
#include <zmq.h>

#include "ipcbus.h"

struct ipcbus_handle {
    void *context;
    void *sock;
};

const ipcbus_errname elist[] = {
    {"EAGAIN", -EAGAIN},     {"ENOTSUP", -ENOTSUP}, {"EFSM", -EFSM},     {"ETERM", -ETERM},
    {"ENOTSOCK", -ENOTSOCK}, {"EINTR", -EINTR},     {"EFAULT", -EFAULT}, {nullptr, 0},
};

namespace {

void release(ipcbus_handle *h) {
    int err = errno;
    if (h->sock)
        zmq_close(h->sock);
    if (h->context)
        zmq_ctx_term(h->context);
    free(h);
    errno = err;
}

enum Attach { kBind, kConnect };

// Options applied before the bind or connect.
enum Extra { kNone, kSubscribeAll, kImmediate };

ipcbus_handle *make(const char *endpoint, int type, Attach attach, Extra extra) {
    if (!endpoint) {
        errno = EINVAL;
        return nullptr;
    }
    ipcbus_handle *h = static_cast<ipcbus_handle *>(calloc(1, sizeof *h));
    if (!h)
        return nullptr;
    h->context = zmq_ctx_new();
    if (!h->context || zmq_ctx_set(h->context, ZMQ_IO_THREADS, 1) != 0 ||
        !(h->sock = zmq_socket(h->context, type))) {
        errno = zmq_errno();
        release(h);
        return nullptr;
    }
    int on = 1;
    if (extra == kImmediate && zmq_setsockopt(h->sock, ZMQ_IMMEDIATE, &on, sizeof on) != 0) {
        errno = zmq_errno();
        release(h);
        return nullptr;
    }
    int r = attach == kBind ? zmq_bind(h->sock, endpoint) : zmq_connect(h->sock, endpoint);
    if (r == 0 && extra == kSubscribeAll) {
        r = zmq_setsockopt(h->sock, ZMQ_SUBSCRIBE, "", 0);
        int linger = 100;
        if (r == 0)
            zmq_setsockopt(h->sock, ZMQ_LINGER, &linger, sizeof linger);
    }
    if (r != 0) {
        errno = zmq_errno();
        release(h);
        return nullptr;
    }
    return h;
}

int32_t sendWith(ipcbus_handle *h, const void *buf, int32_t size, int flags) {
    if (!h || !buf || size <= 0) {
        errno = EINVAL;
        return -1;
    }
    int r = zmq_send(h->sock, buf, (size_t)size, flags);
    if (r < 0)
        errno = zmq_errno();
    return r;
}

} // namespace

ipcbus_handle *ipcbus_make_publisher(const char *endpoint) {
    return make(endpoint, ZMQ_PUB, kBind, kNone);
}

ipcbus_handle *ipcbus_make_subscriber(const char *endpoint) {
    return make(endpoint, ZMQ_SUB, kConnect, kSubscribeAll);
}

ipcbus_handle *ipcbus_make_act_handle(const char *endpoint, int32_t type) {
    return make(endpoint, type, kConnect, kNone);
}

ipcbus_handle *ipcbus_make_passive_handle(const char *endpoint, int32_t type) {
    return make(endpoint, type, kBind, kNone);
}

// ZMQ_IMMEDIATE: without it libzmq queues to a connection not yet made, so
// a lone push would take messages that no pull ever receives.
ipcbus_handle *ipcbus_make_push_handle(const char *endpoint) {
    return make(endpoint, ZMQ_PUSH, kConnect, kImmediate);
}

ipcbus_handle *ipcbus_make_pull_handle(const char *endpoint) {
    return ipcbus_make_passive_handle(endpoint, ZMQ_PULL);
}

int32_t ipcbus_send(ipcbus_handle *h, const void *buf, int32_t size) {
    return sendWith(h, buf, size, 0);
}

int32_t ipcbus_publish_massage(ipcbus_handle *h, const void *buf, int32_t size) {
    return ipcbus_send(h, buf, size);
}

int32_t ipcbus_send_nowait(ipcbus_handle *h, const void *buf, int32_t size) {
    return sendWith(h, buf, size, ZMQ_DONTWAIT);
}

int32_t ipcbus_recv_timeout(ipcbus_handle *h, void *buf, int32_t timeout) {
    if (!h || !buf) {
        errno = EINVAL;
        return -1;
    }
    zmq_pollitem_t item = {h->sock, 0, ZMQ_POLLIN, 0};
    if (zmq_poll(&item, 1, timeout) <= 0 || !(item.revents & ZMQ_POLLIN))
        return -1;
    // zmq_recv answers the message's full length when it cut it.
    int r = zmq_recv(h->sock, buf, IPCBUS_RECV_MAX, 0);
    if (r < 0) {
        errno = zmq_errno();
        return -2;
    }
    return r > IPCBUS_RECV_MAX ? IPCBUS_RECV_MAX : r;
}

void ipcbus_destroy(ipcbus_handle *h) {
    if (!h) {
        errno = EINVAL;
        return;
    }
    zmq_close(h->sock);
    zmq_ctx_term(h->context);
    free(h);
}
