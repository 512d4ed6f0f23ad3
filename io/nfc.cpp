// NFC card polling: the reader thread, its reset and reopen, and the card
// event 1201.
#include "nfc.h"

#include <ctype.h>
#include <nfc/nfc.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "io.h"
#include "term/board.h"
#include "term/gpio.h"
#include "term/msgq.h"

std::atomic<int32_t> g_RfCard_readValue{0};

namespace {

// ---- Back ends -----------------------------------------------------------------
struct Reader {
    virtual ~Reader() = default;
    virtual bool init() = 0;              // library context
    virtual const char *version() = 0;
    virtual bool open() = 0;
    virtual int initiatorInit() = 0;      // negative on failure
    virtual void perror(const char *what) = 0;
    virtual const char *name() = 0;
    virtual int poll(NfcTarget &t) = 0;   // < 0 error, 0 none, > 0 found
    virtual bool deselect() = 0;          // true on the library's success value
    virtual void abort() = 0;
    virtual void close() = 0;             // device; handle cleared
    virtual void exit() = 0;              // context; handle cleared
    virtual bool isOpen() = 0;
};

class LibnfcReader : public Reader {
    nfc_context *context = nullptr;
    // Read by the stop (abort) while the NFC thread opens and closes it.
    std::atomic<nfc_device *> pnd{nullptr};

  public:
    bool init() override {
        nfc_init(&context);
        return context != nullptr;
    }
    const char *version() override { return nfc_version(); }
    bool open() override {
        pnd = nfc_open(context, nullptr);
        return pnd != nullptr;
    }
    int initiatorInit() override { return nfc_initiator_init(pnd); }
    void perror(const char *what) override {
        if (pnd)
            nfc_perror(pnd, what);
    }
    const char *name() override { return pnd ? nfc_device_get_name(pnd) : ""; }
    int poll(NfcTarget &t) override {
        const nfc_modulation nmModulations[1] = {{NMT_ISO14443A, NBR_106}};
        nfc_target target;
        memset(&target, 0, sizeof target);
        int r = nfc_initiator_poll_target(pnd, nmModulations, 1, 20, 1, &target);
        if (r <= 0)
            return r;
        t.modulation = (uint32_t)target.nm.nmt;
        t.baud = (uint32_t)target.nm.nbr;
        if (target.nm.nmt == NMT_ISO14443A) {
            const nfc_iso14443a_info &a = target.nti.nai;
            memcpy(t.atqa, a.abtAtqa, 2);
            t.sak = a.btSak;
            t.uidLen = a.szUidLen < sizeof t.uid ? a.szUidLen : sizeof t.uid;
            memcpy(t.uid, a.abtUid, t.uidLen);
            t.atsLen = a.szAtsLen < sizeof t.ats ? a.szAtsLen : sizeof t.ats;
            memcpy(t.ats, a.abtAts, t.atsLen);
        }
        return r;
    }
    bool deselect() override { return nfc_initiator_deselect_target(pnd) == NFC_SUCCESS; }
    void abort() override {
        if (nfc_device *d = pnd.load())
            nfc_abort_command(d);
    }
    void close() override {
        if (nfc_device *d = pnd.exchange(nullptr))
            nfc_close(d);
    }
    void exit() override {
        if (context)
            nfc_exit(context);
        context = nullptr;
    }
    bool isOpen() override { return pnd != nullptr; }
};

// The simulated board's reader: a card is held while its file exists.
class SimReader : public Reader {
    bool ctx = false;
    std::atomic<bool> dev{false};
    std::atomic<bool> aborted{false};
    std::string dir = board_pathS("/dev/nfc-sim");

  public:
    bool init() override { return ctx = true; }
    const char *version() override { return "sim"; }
    bool open() override {
        struct stat st;
        dev = stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        return dev;
    }
    int initiatorInit() override { return 0; }
    void perror(const char *what) override { IO_LOG("%s: simulated reader", what); }
    const char *name() override { return "simulated reader"; }
    int poll(NfcTarget &t) override {
        aborted = false;
        // 20 polls of 150 ms, looked at every 10 ms so a card is seen at once.
        for (int i = 0; i < 300 && g_running && !aborted; i++) {
            std::string err = dir + "/error";
            if (unlink(err.c_str()) == 0)
                return -1;
            FILE *f = fopen((dir + "/card").c_str(), "re");
            if (f) {
                char text[1024] = "";
                size_t n = fread(text, 1, sizeof text - 1, f);
                text[n] = '\0';
                fclose(f);
                if (nfc_parseSimCard(text, t))
                    return 1;
            }
            usleep(10 * 1000);
        }
        return 0;
    }
    bool deselect() override { return true; }
    void abort() override { aborted = true; }
    void close() override { dev = false; }
    void exit() override { ctx = false; }
    bool isOpen() override { return dev; }
};

Reader &reader() {
    static LibnfcReader lib;
    static SimReader sim;
    static Reader *chosen = [] () -> Reader * {
        if (!board_hostMode())
            return &lib;
        struct stat st;
        if (stat(board_pathS("/dev/nfc-sim").c_str(), &st) == 0)
            return &sim;
        // The host's ports are never scanned for a reader.
        setenv("LIBNFC_AUTO_SCAN", "false", 1);
        setenv("LIBNFC_INTRUSIVE_SCAN", "false", 1);
        return &lib;
    }();
    return *chosen;
}

pthread_t g_thNfc;
std::atomic<bool> g_haveNfc{false};

void sleepMs(int ms) {
    struct timeval tv = {ms / 1000, (ms % 1000) * 1000};
    select(0, nullptr, nullptr, nullptr, &tv);
}

void putU32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; i++)
        p[i] = (uint8_t)(v >> (8 * i));
}

int hexByte(const char *s) {
    auto nib = [](char c) {
        return isdigit((unsigned char)c) ? c - '0'
               : (c >= 'a' && c <= 'f') ? c - 'a' + 10
               : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                        : -1;
    };
    int h = nib(s[0]), l = h < 0 ? -1 : nib(s[1]);
    return h < 0 || l < 0 ? -1 : h * 16 + l;
}

// Hex text into bytes; the count, or -1 when it is not whole hex bytes.
int hexBytes(const std::string &word, uint8_t *out, size_t room) {
    if (word.size() % 2)
        return -1;
    size_t n = word.size() / 2;
    for (size_t i = 0; i < n; i++) {
        int b = hexByte(word.c_str() + 2 * i);
        if (b < 0)
            return -1;
        if (i < room)
            out[i] = (uint8_t)b;
    }
    return (int)n;
}

void nfcInit() {
    Reader &r = reader();
    gpio_export(GPIO_NFC_RESET);
    gpio_set_dir(GPIO_NFC_RESET, 0, 0);
    usleep(240 * 1000);
    gpio_set_val(GPIO_NFC_RESET, 1);
    usleep(240 * 1000);
    if (!r.init()) {
        IO_LOG("Unable to init libnfc (malloc)");
        return;
    }
    IO_LOG(" uses libnfc %s", r.version());
    if (!r.open()) {
        IO_LOG("Unable to open NFC device.");
        r.exit();
        return;
    }
    if (r.initiatorInit() < 0) {
        r.perror("nfc_initiator_init");
        r.close();
        r.exit();
        IO_LOG("nfc_initiator_init error");
        return;
    }
    IO_LOG("NFC reader: %s opened", r.name());
}

int getNfcDataSize(const NfcTarget *t) {
    if (!t)
        return 0;
    switch (t->modulation) {
    case 1: return IO_CARD_LEN - 1;
    case 4: IO_LOG("NMT_ISO14443B"); return 0;
    case 5: IO_LOG("NMT_ISO14443BI"); return 0;
    case 6: IO_LOG("NMT_ISO14443B2SR"); return 0;
    default: return 0;
    }
}

void print_nfc_target(const NfcTarget *t) {
    if (!t)
        return;
    if (t->modulation == 1) {
        IO_LOG("NMT_ISO14443A");
        IO_LOG("ATQA (SENS_RES): %2x, %2x", t->atqa[0], t->atqa[1]);
        IO_LOG("nti.nai.szUidLen = %d", (int)t->uidLen);
        for (size_t i = 0; i < t->uidLen; i++)
            IO_LOG("[%d]= %2x", (int)i, t->uid[i]);
        g_RfCard_readValue = 170;
    } else if (t->modulation == 4) {
        IO_LOG("NMT_ISO14443B");
    } else if (t->modulation == 5) {
        IO_LOG("NMT_ISO14443BI");
    } else if (t->modulation == 6) {
        IO_LOG("NMT_ISO14443B2SR");
    }
}

int sendCardData(const NfcTarget *t) {
    int size = getNfcDataSize(t);
    IO_LOG(" card length : %d", size);
    if (size == 0)
        return 0;
    uint8_t rec[IO_CARD_LEN];
    nfc_buildCardRecord(*t, rec);
    return global_msgQSendCmd_toServer(MSGQ_ID_AUTH, MQ_AUTH_CARD, 0, 0, (uint16_t)(size + 1), rec);
}

void nfcPoll() {
    Reader &r = reader();
    NfcTarget t;
    int res = r.poll(t);
    if (res < 0) {
        IO_LOG("nfc_initiator_poll_target");
        r.close();
        r.exit();
        nfcInit();
        return;
    }
    if (res == 0)
        return;
    IO_LOG("Waiting for card removing...");
    fflush(stdout);
    if (r.deselect()) {
        print_nfc_target(&t);
        sendCardData(&t);
        sleepMs(1000);
    }
    IO_LOG("done.");
}

void *threadNfcfunction(void *) {
    nfcInit();
    int waited = 0;
    while (g_running) {
        sleepMs(310);
        if (!g_running)
            break;
        if (reader().isOpen()) {
            nfcPoll();
            continue;
        }
        // No reader: nothing is polled; the reset and opening are retried.
        if (++waited >= 10) {
            waited = 0;
            nfcInit();
        }
    }
    return nullptr;
}

} // namespace

void nfc_buildCardRecord(const NfcTarget &t, uint8_t out[IO_CARD_LEN]) {
    memset(out, 0, IO_CARD_LEN);
    size_t uidLen = t.uidLen < IO_CARD_UID_MAX ? t.uidLen : IO_CARD_UID_MAX;
    size_t atsLen = t.atsLen < IO_CARD_ATS_MAX ? t.atsLen : IO_CARD_ATS_MAX;
    memcpy(out + IO_CARD_ATQA, t.atqa, 2);
    out[IO_CARD_SAK] = t.sak;
    putU32(out + IO_CARD_UID_LEN, (uint32_t)uidLen);
    memcpy(out + IO_CARD_UID, t.uid, uidLen);
    putU32(out + IO_CARD_ATS_LEN, (uint32_t)atsLen);
    memcpy(out + IO_CARD_ATS, t.ats, atsLen);
    putU32(out + IO_CARD_MODULATION, t.modulation);
    putU32(out + IO_CARD_BAUD, t.baud);
    out[IO_CARD_PAD] = 0;
}

bool nfc_parseSimCard(const char *text, NfcTarget &t) {
    std::string words[4];
    int n = 0;
    for (const char *p = text; *p && n < 4;) {
        while (*p && isspace((unsigned char)*p))
            p++;
        const char *s = p;
        while (*p && !isspace((unsigned char)*p))
            p++;
        if (p > s)
            words[n++] = std::string(s, p);
    }
    if (n == 0)
        return false;
    t = NfcTarget();
    uint8_t uid[IO_CARD_UID_MAX];
    int len = hexBytes(words[0], uid, sizeof uid);
    if (len != 4 && len != 7 && len != 10)
        return false;
    t.uidLen = (size_t)len;
    memcpy(t.uid, uid, (size_t)len);
    t.atqa[0] = 0x00;
    t.atqa[1] = 0x04;
    t.sak = 0x08;
    if (n >= 2 && hexBytes(words[1], t.atqa, 2) != 2)
        return false;
    if (n >= 3) {
        uint8_t sak;
        if (hexBytes(words[2], &sak, 1) != 1)
            return false;
        t.sak = sak;
    }
    if (n >= 4) {
        // A reader may claim more ATS than the record holds; the length is
        // kept as claimed here and limited where the record is built.
        int a = hexBytes(words[3], t.ats, sizeof t.ats);
        if (a < 0)
            return false;
        t.atsLen = (size_t)a;
    }
    return true;
}

int make_nfc(void) {
    if (g_haveNfc)
        return 0;
    int r = pthread_create(&g_thNfc, nullptr, threadNfcfunction, const_cast<char *>("NFC"));
    if (r != 0)
        return r;
    g_haveNfc = true;
    return 0;
}

void nfcJoin(void) {
    if (!g_haveNfc)
        return;
    if (reader().isOpen())
        reader().abort();
    pthread_join(g_thNfc, nullptr);
    g_haveNfc = false;
}

void nfcExit(void) {
    reader().close();
    reader().exit();
}
