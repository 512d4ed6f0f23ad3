// face_query: tests a face server from the command line. Image file names come
// on standard input; each becomes a face-information request, and a receiver
// thread prints every reply and saves the face images sent back. Older
// framing: the kind byte, then the fixed record (and image), no length prefix.
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <vector>

#include "faceclient.h"
#include "faceconsole.h"
#include "term/board.h"

class Kd_Client {
  public:
    Kd_Client() {
        FcServerSetting s;
        char path[512];
        fc_readSetting(board_path(path, sizeof path, FC_SETTING_FILE), &s);
        fc_setClock(board_time);
        memcpy(address, s.address, sizeof address);
        port = s.port;
    }
    Kd_Client(const char *addr, int p) : port(p) { snprintf(address, sizeof address, "%s", addr); }
    virtual ~Kd_Client() {}

    int Kd_Connect() {
        sock = fc_connect(address, port, FC_CONNECT_MS);
        if (sock < 0) {
            int e = errno;
            printf(e == EMFILE || e == ENFILE ? "socket creation failed...\n" : "Can not connect\n");
            fflush(stdout);
            fprintf(stderr, "face_query: cannot reach the face server %s:%d: %s\n", address, port,
                    e == ETIMEDOUT ? "no answer within the connect time-out" : strerror(e));
            return -1;
        }
        running = 1;
        if (pthread_create(&thread, nullptr, pThreadFunc, this) != 0) {
            perror("pthread create error!\n");
            running = 0;
            return -1;
        }
        started = true;
        return 0;
    }

    int Kd_Close() {
        running = 0;
        printf("shutdown socket : %d\n", shutdown(sock, SHUT_RDWR));
        fflush(stdout);
        int r = started ? pthread_join(thread, nullptr) : 0;
        started = false;
        close(sock);
        sock = -1;
        return r;
    }

    void Kd_SetReceiveFunc(void (*f)(int, void *)) { receiveFunc = f; }

    int Kd_RequestFaceInfo(uint8_t type, uint32_t id, uint64_t number, uint8_t option, uint32_t length,
                           const uint8_t *image) {
        std::vector<uint8_t> f(1 + FC_HEADER_SIZE + (size_t)length, 0);
        uint8_t *h = f.data() + 1;
        f[0] = 1;
        fc_putRequestHeader(h, type, id, number, option, length);
        if (length)
            memcpy(h + FC_HEADER_SIZE, image, length);
        int r = (int)fc_send(sock, f.data(), f.size());
        if (r < 0) {
            printf("request %u not sent: %s\n", id, strerror(errno));
            lose("a request could not be sent");
        }
        return r;
    }

    // Why the connection ended before the run did, or null.
    const char *lostReason() const { return lost.load(); }

    int Kd_RequestFaceImage(uint8_t type, uint32_t id, const char *personId) {
        uint8_t f[1 + FC_IMAGE_REQ_SIZE] = {2, type};
        fc_putU32(f + 2, id);
        memcpy(f + 6, personId, strnlen(personId, FC_PERSON_ID_REQ - 1));
        GetCurTime(f + 26);
        return (int)fc_send(sock, f, sizeof f);
    }

  private:
    static void *pThreadFunc(void *self) {
        ((Kd_Client *)self)->receive();
        return nullptr;
    }

    // Only an end the run did not ask for counts.
    void lose(const char *why) {
        const char *none = nullptr;
        if (running && lost.compare_exchange_strong(none, why)) {
            printf("face server connection lost: %s\n", why);
            fflush(stdout);
        }
    }

    // Reads what a frame needs; false ends the receiver.
    bool readAll(void *buf, size_t n, int stallMs) {
        int r = fc_recvAll(sock, buf, n, stallMs);
        if (r == -1)
            printf("socket read error! \n");
        else if (r == -2)
            printf("face server reply stalled %d ms, receiver ends\n", FC_STALL_MS);
        fflush(stdout);
        if (r != 0)
            lose(r == 1 ? "the server closed the connection" : r == -2 ? "the server's reply stalled" : "read error");
        return r == 0;
    }

    void receive() {
        while (running) {
            uint8_t kind;
            if (!readAll(&kind, 1, -1) || !running)
                break;
            void *record = nullptr;
            if (kind == 1) {
                record = calloc(1, FC_INFO_REPLY_SIZE);
                if (!readAll(record, FC_INFO_REPLY_SIZE, FC_STALL_MS)) {
                    free(record);
                    break;
                }
            } else if (kind == 2) {
                FcImageRecord *r = (FcImageRecord *)calloc(1, sizeof *r);
                record = r;
                bool ok = readAll(r->head, FC_IMAGE_HEAD_SIZE, FC_STALL_MS);
                uint32_t n = ok ? fc_u32(r->head + 33) : 0;
                if (ok && n > FC_MAX_PAYLOAD) {
                    // Nothing after it can be framed again.
                    printf("face image of %u bytes refused, receiver ends\n", n);
                    lose("a face image over the frame limit");
                    ok = false;
                }
                if (ok && imageBytes + n > kImagesMax) {
                    // The working folder is not filled by whatever a server sends.
                    printf("face images over %u MiB in all: run stopped\n", (unsigned)(kImagesMax >> 20));
                    fflush(stdout);
                    _exit(1);
                }
                imageBytes += ok ? n : 0;
                if (ok) {
                    r->image = (uint8_t *)malloc(n ? n : 1);
                    ok = readAll(r->image, n, FC_STALL_MS);
                }
                if (!ok) {
                    free(r->image);
                    free(r);
                    break;
                }
            }
            auto f = receiveFunc.load();
            if (f)
                f(kind, record);
            if (kind == 2)
                free(((FcImageRecord *)record)->image);
            free(record);
            usleep(100);
        }
        // The sender sees the end of the connection at once.
        shutdown(sock, SHUT_RDWR);
    }

    static const uint64_t kImagesMax = 64u << 20; // image bytes saved in one run
    uint64_t imageBytes = 0;                      // the receiver's own
    std::atomic<const char *> lost{nullptr};
    int sock = -1;
    char address[32];
    int port = 5000;
    pthread_t thread;
    bool started = false;
    std::atomic<int> running{0};
    std::atomic<void (*)(int, void *)> receiveFunc{nullptr};
};

int main() {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    Kd_Client client;
    int r = fc_consoleRun(client);
    if (r == 0 && client.lostReason()) {
        fprintf(stderr, "face_query: connection to the face server lost: %s\n", client.lostReason());
        return 1;
    }
    return r;
}
