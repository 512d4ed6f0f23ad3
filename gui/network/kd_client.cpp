#include "kd_client.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "boardpath.h"
#include "facecrypt.h"
#include "faceconsole.h"
#include "guilog.h"

static time_t terminalTime() { return (time_t)boardNow().toSecsSinceEpoch(); }

static FcServerSetting faceServerSetting() {
    fc_setClock(terminalTime);
    FcServerSetting s;
    fc_readSetting(boardPath(FC_SETTING_FILE).toLocal8Bit().constData(), &s);
    return s;
}

Kd_Client::Kd_Client() {
    FcServerSetting s = faceServerSetting();
    memcpy(address, s.address, sizeof address);
    port = s.port;
    keyFile = s.keyFile;
    memset(key, 0, sizeof key);
}

Kd_Client::Kd_Client(const char *addr, int p, int enc) : port(p), encrypted(enc) {
    snprintf(address, sizeof address, "%s", addr ? addr : "");
    keyFile = faceServerSetting().keyFile;
    memset(key, 0, sizeof key);
}

// Releases the object only; the owner closes the connection first.
Kd_Client::~Kd_Client() { memset(key, 0, sizeof key); }

int Kd_Client::Kd_Connect() {
    sock = fc_connect(address, port, FC_CONNECT_MS);
    if (sock < 0) {
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
            printf("socket creation failed...\n");
        else
            printf("Can not connect\n");
        if (errno == ETIMEDOUT)
            GUI_LOG("face server %s:%d did not answer within %d ms", address, port, FC_CONNECT_MS);
        fflush(stdout);
        return -1;
    }
    printf("Encrpt : %d\n", encrypted);
    fflush(stdout);
    if (encrypted) {
        sendCounter = receiveCounter = 0;
        keyLength = Kd_GetKey(key);
        // Without the connection key every frame would go out in the clear or be
        // unreadable: the connection is not used.
        if (keyLength != FC_SESSION_KEY_SIZE) {
            GUI_LOG("face server key exchange failed (%d)", keyLength);
            close(sock);
            sock = -1;
            keyLength = 0;
            return -1;
        }
        key[keyLength] = 0;
    }
    running = 1;
    if (pthread_create(&thread, nullptr, pThreadFunc, this) != 0) {
        perror("pthread create error!\n");
        running = 0;
        close(sock);
        sock = -1;
        return -1;
    }
    threadStarted = true;
    return 0;
}

void Kd_Client::Kd_Close() {
    running = 0;
    if (sock >= 0) {
        int r = shutdown(sock, SHUT_RDWR);
        printf("shutdown socket : %d\n", r);
        fflush(stdout);
    }
    if (threadStarted) {
        pthread_join(thread, nullptr);
        threadStarted = false;
    }
    if (sock >= 0) {
        close(sock);
        sock = -1;
    }
}

int Kd_Client::Kd_GetKey(uint8_t *keyOut) {
    if (!fc_loadOrMakeKeyPair(boardPath(QString::fromStdString(keyFile)).toLocal8Bit().constData(), privatePem)) {
        GUI_LOG("face server key pair %s not usable", keyFile.c_str());
        return -1;
    }
    std::string pub = fc_publicPem(privatePem);
    uint8_t head[5] = {3};
    fc_putU32(head + 1, (uint32_t)pub.size());
    if (fc_send(sock, head, 1) < 0 || fc_send(sock, head + 1, 4) < 0 || fc_send(sock, pub.data(), pub.size()) < 0) {
        printf("socket read error! ");
        return -1;
    }
    printf("Send Public Key\n");
    uint8_t kind = 0;
    if (fc_recvAll(sock, &kind, 1, FC_STALL_MS) != 0) {
        printf("socket read error! ");
        return -1;
    }
    if (kind != 3) {
        printf("Kind Of API Error!\n");
        return -2;
    }
    uint8_t len[4];
    uint8_t buf[1028];
    if (fc_recvAll(sock, len, 4, FC_STALL_MS) != 0) {
        printf("socket read error! ");
        return -3;
    }
    uint32_t n = fc_u32(len);
    if (n > sizeof buf) {
        GUI_LOG("face server key reply of %u bytes refused", n);
        return -3;
    }
    if (fc_recvAll(sock, buf, n, FC_STALL_MS) != 0) {
        printf("socket read error! ");
        return -3;
    }
    int k = DecryptRsaWithPrivateKey(buf, (int)n, keyOut);
    return k > 0 ? k : -3;
}

int Kd_Client::DecryptRsaWithPrivateKey(const uint8_t *in, int length, uint8_t *keyOut) {
    uint8_t k[FC_SESSION_KEY_SIZE + 1];
    int n = fc_rsaDecrypt(privatePem, in, (size_t)length, k, sizeof k);
    if (n != FC_SESSION_KEY_SIZE) {
        GUI_LOG("face server connection key is not RSA-OAEP of a %d-byte key", FC_SESSION_KEY_SIZE);
        return 0;
    }
    memcpy(keyOut, k, (size_t)n);
    memset(k, 0, sizeof k);
    return n;
}

// The tag covers the frame's kind and number too (frameKind and the counter
// of its direction); a frame's number counts only once it went out or was
// accepted.
int Kd_Client::EncryptUCHAR(const uint8_t *k, const uint8_t *in, int length, uint8_t *out) {
    uint8_t aad[FC_FRAME_AAD];
    fc_frameAad(aad, FC_TO_SERVER, sendKind, sendCounter);
    int n = fc_gcmSeal(k, aad, sizeof aad, in, (size_t)length, out);
    if (n >= 0)
        sendCounter++;
    return n;
}

int Kd_Client::DecryptUCHAR(const uint8_t *k, const uint8_t *in, int length, uint8_t *out) {
    uint8_t aad[FC_FRAME_AAD];
    fc_frameAad(aad, FC_TO_CLIENT, receiveKind, receiveCounter);
    int n = fc_gcmOpen(k, aad, sizeof aad, in, (size_t)length, out);
    if (n >= 0)
        receiveCounter++;
    return n;
}

int Kd_Client::Kd_SendData(const uint8_t *data, uint32_t length) {
    uint8_t len[4];
    if (!encrypted) {
        fc_putU32(len, length);
        fc_send(sock, len, 4);
        return (int)fc_send(sock, data, length);
    }
    std::vector<uint8_t> sealed((size_t)length + FC_GCM_OVERHEAD);
    int n = EncryptUCHAR(key, data, (int)length, sealed.data());
    if (n < 0)
        return -1;
    fc_putU32(len, (uint32_t)n);
    fc_send(sock, len, 4);
    return (int)fc_send(sock, sealed.data(), (size_t)n);
}

int Kd_Client::Kd_RequestFace(uint8_t kind, uint8_t option, uint32_t id, uint64_t value, uint8_t extra,
                              uint32_t length, const uint8_t *image) {
    if (length > FC_MAX_PAYLOAD - FC_HEADER_SIZE - FC_GCM_OVERHEAD || (length && !image))
        return -1;
    fc_send(sock, &kind, 1);
    sendKind = kind;
    std::vector<uint8_t> buf(FC_HEADER_SIZE + (size_t)length, 0);
    uint8_t *h = buf.data();
    fc_putRequestHeader(h, option, id, value, extra, length);
    if (length)
        memcpy(h + FC_HEADER_SIZE, image, length);
    return Kd_SendData(h, (uint32_t)buf.size());
}

int Kd_Client::Kd_RequestFaceInfo(uint8_t option, uint32_t id, uint64_t value, uint8_t extra, uint32_t length,
                                  const uint8_t *image) {
    return Kd_RequestFace(1, option, id, value, extra, length, image);
}

int Kd_Client::Kd_RequestFaceInfoAndImage(uint8_t option, uint32_t id, uint64_t value, uint8_t extra,
                                          uint32_t length, const uint8_t *image) {
    return Kd_RequestFace(4, option, id, value, extra, length, image);
}

int Kd_Client::Kd_RequestFaceImage(uint8_t option, uint32_t id, const char *personId) {
    uint8_t kind = 2;
    fc_send(sock, &kind, 1);
    sendKind = kind;
    uint8_t b[FC_IMAGE_REQ_SIZE] = {0};
    b[0] = option;
    fc_putU32(b + 1, id);
    // At most 19 characters, always NUL-terminated.
    if (personId)
        memcpy(b + 5, personId, strnlen(personId, FC_PERSON_ID_REQ - 1));
    GetCurTime(b + 25);
    return Kd_SendData(b, sizeof b);
}

void Kd_Client::Kd_ReceiveFinish(int kind, void *record) {
    if (!record)
        return;
    if (kind == 2)
        free(((FcImageRecord *)record)->image);
    else if (kind == 4)
        free(((FcInfoImageRecord *)record)->image);
    free(record);
}

void *Kd_Client::pThreadFunc(void *self) {
    ((Kd_Client *)self)->receiveLoop();
    return nullptr;
}

// Copies a head and the image that follows it; false when the payload is too
// short for either.
template <class Rec>
static Rec *imageRecord(const uint8_t *p, uint32_t length, uint32_t lengthAt) {
    const uint32_t headSize = sizeof(((Rec *)nullptr)->head);
    if (length < headSize)
        return nullptr;
    uint32_t img = fc_u32(p + lengthAt);
    if (img > length - headSize)
        return nullptr;
    Rec *r = (Rec *)calloc(1, sizeof(Rec));
    r->image = (uint8_t *)malloc(img ? img : 1);
    memcpy(r->head, p, headSize);
    if (img)
        memcpy(r->image, p + headSize, img);
    printf("image size : %u\n", img);
    return r;
}

bool Kd_Client::handleFrame(int kind, uint8_t *p, uint32_t length) {
    void *record = nullptr;
    if (kind == 1) {
        if (length < FC_INFO_REPLY_SIZE) {
            GUI_LOG("face info reply of %u bytes dropped", length);
            return false;
        }
        record = malloc(FC_INFO_REPLY_SIZE);
        memcpy(record, p, FC_INFO_REPLY_SIZE);
    } else if (kind == 2) {
        printf("head size : %d\n", FC_IMAGE_HEAD_SIZE);
        record = imageRecord<FcImageRecord>(p, length, 33);
    } else if (kind == 4) {
        printf("headSize = %d\n", FC_INFO_IMAGE_HEAD_SIZE);
        record = imageRecord<FcInfoImageRecord>(p, length, 235);
    }
    if ((kind == 2 || kind == 4) && !record) {
        GUI_LOG("face image reply (kind %d, %u bytes) with a bad image length dropped", kind, length);
        return false;
    }
    fflush(stdout);
    if (auto f = receiveFunc.load())
        f(kind, record);
    Kd_ReceiveFinish(kind, record);
    return true;
}

void Kd_Client::receiveLoop() {
    while (running) {
        uint8_t kind = 0, len[4];
        int r = fc_recvAll(sock, &kind, 1, -1);
        if (!running)
            break;  // Kd_Close ended the wait: no error
        if (r == 0) {
            printf("kindOfApi : %d\n", kind);
            r = fc_recvAll(sock, len, 4, FC_STALL_MS);
        }
        uint32_t n = r == 0 ? fc_u32(len) : 0;
        if (r == 0) {
            printf("idx : %d, receive Size : %u\n", 4, n);
            if (n > FC_MAX_PAYLOAD) {
                GUI_LOG("face server frame of %u bytes: connection closed", n);
                break;
            }
        }
        std::vector<uint8_t> payload(r == 0 ? n : 0);
        if (r == 0)
            r = fc_recvAll(sock, payload.data(), n, FC_STALL_MS);
        if (r != 0) {
            if (r == -2)
                GUI_LOG("face server frame stalled %d ms: connection closed", FC_STALL_MS);
            printf("socket read error! \n");
            fflush(stdout);
            break;
        }
        if (encrypted) {
            std::vector<uint8_t> plain(n + 1);
            receiveKind = kind;
            int m = DecryptUCHAR(key, payload.data(), (int)n, plain.data());
            if (m < 0) {
                GUI_LOG("face server frame (kind %d) failed authentication, dropped", kind);
                continue;
            }
            plain.resize((size_t)m);
            payload.swap(plain);
            n = (uint32_t)m;
        }
        handleFrame(kind, payload.data(), n);
        usleep(100);
    }
    // Shut down so the server sees the end at once; Kd_Close releases the socket.
    shutdown(sock, SHUT_RDWR);
}

int pvd_start() {
    Kd_Client client;
    return fc_consoleRun(client);
}
