// Client of the external face server: face photos out, recognised identities
// and stored face images back, each answer handed to a callback on the
// client's receive thread. Frames both ways: kind byte, u32 length, payload.
// Nothing in term_gui starts it; pvd_start is its console test routine.
#pragma once
#include <pthread.h>
#include <stdint.h>

#include <atomic>
#include <string>

#include "faceclient.h"

class Kd_Client {
  public:
    // Address and port from the face-server setting; plain frames.
    Kd_Client();
    Kd_Client(const char *address, int port, int encrypted);
    virtual ~Kd_Client();

    int Kd_Connect();
    void Kd_Close();
    bool isRunning() const { return running.load(); }
    void Kd_SetReceiveFunc(void (*func)(int, void *)) { receiveFunc = func; }

    int Kd_RequestFaceInfo(uint8_t option, uint32_t id, uint64_t value, uint8_t extra, uint32_t length,
                           const uint8_t *image);
    int Kd_RequestFaceInfoAndImage(uint8_t option, uint32_t id, uint64_t value, uint8_t extra, uint32_t length,
                                   const uint8_t *image);
    int Kd_RequestFace(uint8_t kind, uint8_t option, uint32_t id, uint64_t value, uint8_t extra, uint32_t length,
                       const uint8_t *image);
    int Kd_RequestFaceImage(uint8_t option, uint32_t id, const char *personId);
    int Kd_SendData(const uint8_t *data, uint32_t length);
    // The key exchange: key length, or -1 read error, -2 wrong kind, -3 bad
    // or oversized key reply.
    int Kd_GetKey(uint8_t *keyOut);
    static void Kd_ReceiveFinish(int kind, void *record);

    // AES-256-GCM under the connection key, the frame's kind and number
    // authenticated with it; output length or -1.
    int EncryptUCHAR(const uint8_t *key, const uint8_t *in, int length, uint8_t *out);
    int DecryptUCHAR(const uint8_t *key, const uint8_t *in, int length, uint8_t *out);
    // The connection key under RSA-OAEP with the terminal's private key.
    int DecryptRsaWithPrivateKey(const uint8_t *in, int length, uint8_t *keyOut);

    // Board path of the key-pair file (from the setting).
    void setKeyFile(const std::string &boardPathOfFile) { keyFile = boardPathOfFile; }

  private:
    static void *pThreadFunc(void *self);
    void receiveLoop();
    bool handleFrame(int kind, uint8_t *payload, uint32_t length);

    int sock = -1;
    char address[32];
    int port = 5000;
    int encrypted = 0;
    uint8_t key[256];
    int keyLength = 0;
    pthread_t thread;
    bool threadStarted = false;
    std::atomic<int> running{0};
    std::atomic<void (*)(int, void *)> receiveFunc{nullptr};
    std::string keyFile;
    std::string privatePem;
    // The frame being sealed or opened: its kind and, per direction, its number.
    uint8_t sendKind = 0;
    uint8_t receiveKind = 0;
    uint64_t sendCounter = 0;
    uint64_t receiveCounter = 0;
};

// Console test routine: sends the image files named on stdin, prints answers.
int pvd_start();
