// Helpers shared by the face-server clients (term_gui's Kd_Client and the
// face_query tool): time stamps, files, EUC-KR text, the console printer of
// replies, the server setting and bounded socket I/O.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <time.h>

// Sizes of the frames both clients read.
enum {
    FC_HEADER_SIZE = 48,        // request header of kinds 1 and 4
    FC_IMAGE_REQ_SIZE = 33,     // kind-2 request
    FC_INFO_REPLY_SIZE = 175,   // kind-1 reply
    FC_IMAGE_HEAD_SIZE = 37,    // kind-2 reply head
    FC_INFO_IMAGE_HEAD_SIZE = 239,  // kind-4 reply head
    FC_PERSON_ID_REQ = 20,      // person id field of a kind-2 request
};
// A frame announcing more than this is not read: the connection is closed.
#define FC_MAX_PAYLOAD (16u * 1024u * 1024u)
// A frame whose next bytes take longer than this is given up (connection closed).
#define FC_STALL_MS 10000
#define FC_CONNECT_MS 5000

// Kind-2 and kind-4 records handed to a callback: the head as received and the
// image in a buffer of its own (length in the head).
struct FcImageRecord {
    uint8_t head[FC_IMAGE_HEAD_SIZE];
    uint8_t *image;
};
struct FcInfoImageRecord {
    uint8_t head[FC_INFO_IMAGE_HEAD_SIZE];
    uint8_t *image;
};

// The face server as a setting: a "key=value" file (keys address, port,
// key_file); a missing file or key keeps the default.
struct FcServerSetting {
    char address[32];   // default "127.0.0.1"
    int port;           // default 5000
    char keyFile[256];  // board path of the terminal's key pair
};
#define FC_SETTING_FILE "/mnt/data/faceserver.conf"
#define FC_DEFAULT_KEY_FILE "/mnt/data/faceserver_key.pem"
void fc_defaultSetting(FcServerSetting *s);
// Reads the file at its real location (the caller resolves the board path).
void fc_readSetting(const char *realPath, FcServerSetting *s);

// The terminal's clock for the time stamps (the program's board clock);
// without one the system clock.
void fc_setClock(time_t (*clock)(void));
void GetCurTime(unsigned char *out);
long GetFileSize(const char *path);
// New buffer (malloc) with the whole file and its size; null and size 0 when
// the file cannot be read.
unsigned char *GetImageFromFile(const char *path, unsigned *size);
// EUC-KR to UTF-8, at most outSize bytes, no NUL of its own. Bytes written or -1.
int EucKR2Utf8(const char *in, unsigned inLength, char *out, unsigned outSize);
// The console printer of replies; never frees the record.
void ReceiveFunc(int kind, void *record);

// A person id from an answer may name a file: one path component, not
// beginning with "." (no "..", no hidden file), no control character, not
// empty.
bool fc_safeName(const char *name, size_t maxLen);
// Little-endian numbers in frames.
uint32_t fc_u32(const uint8_t *p);
void fc_putU32(uint8_t *p, uint32_t v);
void fc_putU64(uint8_t *p, uint64_t v);

// The 48-byte request header of kinds 1 and 4, with a fresh time stamp.
void fc_putRequestHeader(uint8_t *h, uint8_t option, uint32_t id, uint64_t value, uint8_t extra, uint32_t length);

// Next whitespace-separated word of stdin into out[100]. 1 a word, 0 a word
// over 99 characters (skipped whole), -1 end of input.
int fc_readWord(char out[100]);

// The console loop: every readable file named on stdin goes to send with its
// running number (1, 2, ...) until a word beginning with "q" or the end of
// input. A file that cannot be read sends nothing.
void fc_sendNamedImages(void (*send)(void *ctx, uint64_t n, unsigned size, const unsigned char *image), void *ctx);

// TCP connect with a time-out; the socket is blocking again afterwards.
// The socket, or -1 (errno set; ETIMEDOUT after the time-out).
int fc_connect(const char *address, int port, int timeoutMs);
// Writes everything (no SIGPIPE). Bytes written or -1.
long fc_send(int fd, const void *data, size_t length);
// Reads exactly length bytes. 0 done, 1 end of stream, -1 read error,
// -2 stalled (no byte for stallMs; < 0 waits without limit).
int fc_recvAll(int fd, void *data, size_t length, int stallMs);
