// term_main's GUI command dispatcher, fed through the link reader as term_gui
// would send, on one board and one term_main state made once. The waits that
// handlers keep for their peers (a second for term_io, two for the screen),
// the flushes to the disk, the board tools (stand-ins that only log) and the
// clock setting return at once here: each input then costs only its own
// work.
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <thread>

#include "fuzzboard.h"
#include "guilink.h"
#include "main_setup.h"
#include "nosync_vfs.h"
#include "term/codes.h"
#include "term/sock.h"

static int g_pair[2] = {-1, -1};

extern "C" void __real__Z12decodePacketjjPKh(uint32_t w0, uint32_t w1, const uint8_t *payload);

extern "C" int __wrap_nanosleep(const struct timespec *, struct timespec *) { return 0; }
extern "C" int __wrap_usleep(useconds_t) { return 0; }
extern "C" unsigned __wrap_sleep(unsigned) { return 0; }
extern "C" void __wrap_sync(void) {}
extern "C" int __wrap_fsync(int) { return 0; }
extern "C" int __wrap_board_run(const char *const *) { return 0; }
extern "C" int __wrap_board_runOut(const char *const *, char *out, size_t size) {
    if (out && size)
        out[0] = '\0';
    return 0;
}
extern "C" int __wrap_board_runBackground(const char *const *) { return 0; }
extern "C" int __wrap_set_systemtime(int, int, int, int, int, int, int) { return 0; }

// The settings commands that renew the event log (empty it, make its tables
// again) keep the one made at the start: the renewal itself is the event
// log's code, not the dispatcher's, and its tests cover it; per input it
// would cost a new schema in both copies.
extern "C" int __real__Z12sql_init_logv(void);

// The control-log rows the handlers write are read here (so a bad text or
// uid still shows) but not stored: the row writer opens the file and counts
// its rows for each one, a cost that grows with the log and is the writer's
// own (its tests cover it), not the dispatcher's.
static volatile size_t g_ctrlSeen;
static int ctrlRow(const char *uid, const char *text) {
    g_ctrlSeen += (uid ? strnlen(uid, 16) : 0) + (text ? strlen(text) : 0);
    return 0;
}
extern "C" int __wrap__Z21sql_insert_t_ctrl_logPKciS0_(const char *uid, int, const char *text) {
    return ctrlRow(uid, text);
}
extern "C" int __wrap__Z21sql_insert_t_time_logPKciS0_(const char *uid, int, const char *text) {
    return ctrlRow(uid, text);
}
extern "C" int __wrap__Z22sql_ctrl_log_gui_startPKh(const uint8_t mac[6]) {
    for (int i = 0; i < 6; i++)
        g_ctrlSeen += mac[i];
    return 0;
}
static bool g_logMade = false;
extern "C" int __wrap__Z13sql_reset_logv(void) { return -1; }
extern "C" int __wrap__Z12sql_init_logv(void) {
    if (g_logMade)
        return 0;
    g_logMade = __real__Z12sql_init_logv() == 0;
    return g_logMade ? 0 : -1;
}

// Commands left out: they reboot, format, wait for a USB stick or a DHCP
// answer for up to a minute, or run for seconds by design; their own tests
// cover them.
static bool slow(int cmd) {
    static const int kSlow[] = {MQ_GUI_SET_CLEAR,        MQ_GUI_SET_RESET,        MQ_GUI_USB_INFO,
                                MQ_GUI_USB_GET_DATA,     MQ_GUI_USB_SET_DATA,     MQ_GUI_USB_FWUPGRADE,
                                MQ_GUI_NET_FWUPGRADE,    MQ_GUI_SET_NETWORK_TCP,  MQ_GUI_SET_NETWORK_DDNS,
                                MQ_GUI_NET_SW_TEST,      MQ_GUI_USER_DELETE_ALL,  MQ_GUI_DELETE_OLD_LOG};
    for (int c : kSlow)
        if (c == cmd)
            return true;
    return false;
}

extern "C" void __wrap__Z12decodePacketjjPKh(uint32_t w0, uint32_t w1, const uint8_t *payload) {
    if (!slow((int)(w0 >> 16)))
        __real__Z12decodePacketjjPKh(w0, w1, payload);
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::requireBoard("fuzz_main_guicmd");
    fuzz::sqliteWithoutSync();
    fuzz::startMainState();
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, g_pair) != 0)
        abort();
    // The answers are read away by a thread of their own as they come: an
    // input whose answers outgrow the socket's buffer would otherwise wait
    // for the link's send timeout on every frame.
    std::thread([] {
        static char sink[65536];
        while (read(g_pair[1], sink, sizeof sink) > 0) {
        }
    }).detach();
    if (gui_client_open(1, g_pair[0]) != 0)
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    for (size_t at = 0; at < size; at += TCP_READ_CHUNK) {
        size_t n = size - at < TCP_READ_CHUNK ? size - at : TCP_READ_CHUNK;
        decodeGuiProcess(1, data + at, (int)n);
    }
    return 0;
}
