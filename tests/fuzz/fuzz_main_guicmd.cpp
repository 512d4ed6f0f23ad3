// term_main's GUI command dispatcher, fed through the link reader as term_gui
// would send, on one board and one term_main state made once. The waits that
// handlers keep for their peers (a second for term_io, two for the screen),
// the flushes to the disk, the board tools (stand-ins that only log) and the
// clock setting return at once here: each input then costs only its own
// work.
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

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
    fcntl(g_pair[1], F_SETFL, O_NONBLOCK);
    if (gui_client_open(1, g_pair[0]) != 0)
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    for (size_t at = 0; at < size; at += TCP_READ_CHUNK) {
        size_t n = size - at < TCP_READ_CHUNK ? size - at : TCP_READ_CHUNK;
        decodeGuiProcess(1, data + at, (int)n);
        // The answers are read away, so the sender never waits on a full socket.
        char sink[65536];
        while (read(g_pair[1], sink, sizeof sink) > 0) {
        }
    }
    return 0;
}
