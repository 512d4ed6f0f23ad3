#include "faceclient.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <string>

void fc_defaultSetting(FcServerSetting *s) {
    memset(s, 0, sizeof *s);
    strcpy(s->address, "127.0.0.1");
    s->port = 5000;
    strcpy(s->keyFile, FC_DEFAULT_KEY_FILE);
}

void fc_readSetting(const char *realPath, FcServerSetting *s) {
    fc_defaultSetting(s);
    FILE *f = fopen(realPath, "r");
    if (!f)
        return;
    char line[320];
    while (fgets(line, sizeof line, f)) {
        line[strcspn(line, "\r\n")] = 0;
        char *eq = strchr(line, '=');
        if (!eq || line[0] == '#')
            continue;
        *eq = 0;
        const char *v = eq + 1;
        if (!strcmp(line, "address")) {
            in_addr a;
            if (strlen(v) < sizeof s->address && inet_pton(AF_INET, v, &a) == 1)
                strcpy(s->address, v);
        } else if (!strcmp(line, "port")) {
            char *end = nullptr;
            long p = strtol(v, &end, 10);
            if (end != v && !*end && p > 0 && p < 65536)
                s->port = (int)p;
        } else if (!strcmp(line, "key_file")) {
            if (v[0] == '/' && strlen(v) < sizeof s->keyFile)
                strcpy(s->keyFile, v);
        }
    }
    fclose(f);
}

static std::atomic<time_t (*)(void)> g_clock{nullptr};

void fc_setClock(time_t (*clock)(void)) { g_clock = clock; }

void GetCurTime(unsigned char *out) {
    timeval tv;
    gettimeofday(&tv, nullptr);
    time_t (*clock)(void) = g_clock.load();
    time_t sec = clock ? clock() : tv.tv_sec;
    tm t;
    localtime_r(&sec, &t);
    out[0] = (unsigned char)(t.tm_year + 1900 - 2000);
    out[1] = (unsigned char)(t.tm_mon + 1);
    out[2] = (unsigned char)t.tm_mday;
    out[3] = (unsigned char)t.tm_hour;
    out[4] = (unsigned char)t.tm_min;
    out[5] = (unsigned char)t.tm_sec;
    out[6] = (unsigned char)(tv.tv_usec / 10000);
    out[7] = (unsigned char)(tv.tv_usec / 100 % 100);
}

long GetFileSize(const char *path) {
    FILE *f = fopen(path, "rb");
    if (!f) {
        printf("File Open Error\n");
        return -1;
    }
    long n = fseek(f, 0, SEEK_END) == 0 ? ftell(f) : -1;
    fclose(f);
    return n;
}

unsigned char *GetImageFromFile(const char *path, unsigned *size) {
    *size = 0;
    long n = GetFileSize(path);
    if (n < 0)
        return nullptr;
    FILE *f = fopen(path, "rb");
    if (!f) {
        printf("File Open Error\n");
        return nullptr;
    }
    // A zero-length file is still a (empty) image: one byte keeps the buffer real.
    unsigned char *buf = (unsigned char *)malloc((size_t)n + 1);
    if (!buf || fread(buf, 1, (size_t)n, f) != (size_t)n) {
        // Sending part of a file would be a wrong image: nothing is sent.
        printf("File Open Error\n");
        free(buf);
        fclose(f);
        return nullptr;
    }
    fclose(f);
    *size = (unsigned)n;
    return buf;
}

int EucKR2Utf8(const char *in, unsigned inLength, char *out, unsigned outSize) {
    iconv_t cd = iconv_open("UTF-8", "EUC-KR");
    if (cd == (iconv_t)-1) {
        printf("ret : %d, errno : %d\n", -1, errno);
        return -1;
    }
    char *src = (char *)in;
    size_t srcLeft = inLength, dstLeft = outSize;
    char *dst = out;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    if (r == (size_t)-1)
        printf("ret : %d, errno : %d\n", (int)r, errno);
    iconv_close(cd);
    return r == (size_t)-1 ? -1 : (int)(outSize - dstLeft);
}

bool fc_safeName(const char *name, size_t maxLen) {
    size_t n = strnlen(name, maxLen);
    // A leading dot: ".", "..", and hidden names nobody would look for.
    if (n == 0 || name[0] == '.')
        return false;
    for (size_t i = 0; i < n; i++) {
        unsigned char c = (unsigned char)name[i];
        if (c == '/' || c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

// Prints one EUC-KR text field (ended by a NUL within its 20 bytes).
static void printText(const char *label, const uint8_t *field) {
    char buf[100];
    memset(buf, 0, sizeof buf);
    EucKR2Utf8((const char *)field, (unsigned)strnlen((const char *)field, 20), buf, sizeof buf - 1);
    printf("%s\t: %s\n", label, buf);
}

void ReceiveFunc(int kind, void *record) {
    if (!record)
        return;
    if (kind == 1) {
        const uint8_t *r = (const uint8_t *)record;
        char pid[34];
        memcpy(pid, r + 22, 33);
        pid[33] = 0;
        printf("Request ID\t: %d\n", (int)fc_u32(r + 1));
        printf("Confidence\t: %d\n", r[21]);
        printf("Person ID\t: %s\n", pid);
        static const char *labels[6] = {"Name(utf8)", "Position(utf8)", "Dept1(utf8)",
                                        "Dept2(utf8)", "Dept3(utf8)", "Extra(utf8)"};
        for (int i = 0; i < 6; i++)
            printText(labels[i], r + 55 + 20 * i);
    } else if (kind == 2) {
        const FcImageRecord *r = (const FcImageRecord *)record;
        char pid[29];
        memcpy(pid, r->head + 5, 28);
        pid[28] = 0;
        printf("Request ID : %d\n", (int)fc_u32(r->head + 1));
        printf("Person ID : %s\n", pid);
        if (!fc_safeName(pid, 28)) {
            printf("Person ID is not a file name, image not saved\n");
            return;
        }
        std::string name = std::string("./") + pid + ".jpg";
        FILE *f = fopen(name.c_str(), "wb");
        if (!f) {
            printf("File Write Open Error\n");
            return;
        }
        uint32_t len = fc_u32(r->head + 33);
        size_t put = len ? fwrite(r->image, 1, len, f) : 0;
        if (fclose(f) != 0 || put != len) {
            printf("File Write Open Error\n");
            return;
        }
        printf("Saved image file: %s\n", name.c_str());
    }
    fflush(stdout);
}

uint32_t fc_u32(const uint8_t *p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
void fc_putU32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; i++)
        p[i] = (uint8_t)(v >> (8 * i));
}
void fc_putU64(uint8_t *p, uint64_t v) {
    for (int i = 0; i < 8; i++)
        p[i] = (uint8_t)(v >> (8 * i));
}

void fc_putRequestHeader(uint8_t *h, uint8_t option, uint32_t id, uint64_t value, uint8_t extra, uint32_t length) {
    memset(h, 0, FC_HEADER_SIZE);
    h[0] = option;
    fc_putU32(h + 1, id);
    fc_putU64(h + 5, value);
    GetCurTime(h + 13);
    h[21] = 1;
    h[39] = 4;
    fc_putU32(h + 40, extra);
    fc_putU32(h + 44, length);
}

int fc_readWord(char out[100]) {
    int c;
    do
        c = getchar();
    while (c != EOF && (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'));
    if (c == EOF)
        return -1;
    size_t n = 0;
    bool tooLong = false;
    while (c != EOF && !(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')) {
        if (n < 99)
            out[n++] = (char)c;
        else
            tooLong = true;
        c = getchar();
    }
    out[n] = 0;
    if (tooLong) {
        printf("File name over 99 characters, skipped\n");
        out[0] = 0;
        return 0;
    }
    return 1;
}

void fc_sendNamedImages(void (*send)(void *ctx, uint64_t n, unsigned size, const unsigned char *image), void *ctx) {
    char word[100];
    uint64_t n = 1;
    int w;
    while ((w = fc_readWord(word)) >= 0 && word[0] != 'q') {
        if (w == 0)
            continue;
        unsigned size = 0;
        unsigned char *image = GetImageFromFile(word, &size);
        if (!image)
            continue;
        send(ctx, n, size, image);
        free(image);
        n++;
    }
}

int fc_connect(const char *address, int port, int timeoutMs) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in sa;
    memset(&sa, 0, sizeof sa);
    sa.sin_family = AF_INET;
    sa.sin_port = htons((uint16_t)port);
    if (inet_pton(AF_INET, address, &sa.sin_addr) != 1) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    int fl = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, fl | O_NONBLOCK);
    int r = connect(fd, (sockaddr *)&sa, sizeof sa);
    if (r < 0 && errno == EINPROGRESS) {
        pollfd p = {fd, POLLOUT, 0};
        int pr;
        do
            pr = poll(&p, 1, timeoutMs);
        while (pr < 0 && errno == EINTR);
        int err = 0;
        socklen_t el = sizeof err;
        if (pr == 0)
            err = ETIMEDOUT;
        else if (pr < 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &el) < 0)
            err = errno ? errno : EIO;
        r = err ? -1 : 0;
        errno = err;
    }
    if (r < 0) {
        int e = errno;
        close(fd);
        errno = e;
        return -1;
    }
    fcntl(fd, F_SETFL, fl);
    return fd;
}

long fc_send(int fd, const void *data, size_t length) {
    const uint8_t *p = (const uint8_t *)data;
    size_t done = 0;
    while (done < length) {
        ssize_t n = send(fd, p + done, length - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return -1;
        done += (size_t)n;
    }
    return (long)done;
}

int fc_recvAll(int fd, void *data, size_t length, int stallMs) {
    uint8_t *p = (uint8_t *)data;
    size_t done = 0;
    while (done < length) {
        if (stallMs >= 0) {
            pollfd pf = {fd, POLLIN, 0};
            int pr = poll(&pf, 1, stallMs);
            if (pr < 0 && errno == EINTR)
                continue;
            if (pr == 0)
                return -2;
            if (pr < 0)
                return -1;
        }
        ssize_t n = recv(fd, p + done, length - done, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            return 1;
        if (n < 0)
            return -1;
        done += (size_t)n;
    }
    return 0;
}
