// term_main's link reader: the frames it finds in a byte stream must not
// depend on how the stream is cut into reads.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "fuzzboard.h"
#include "guilink.h"
#include "term/sock.h"

static std::vector<std::string> g_frames;
static int g_pair[2] = {-1, -1};

// The reader's hand-over to the dispatcher (linked with --wrap): recorded.
extern "C" void __wrap__Z12decodePacketjjPKh(uint32_t w0, uint32_t w1, const uint8_t *payload) {
    std::string f(reinterpret_cast<const char *>(&w0), 4);
    f.append(reinterpret_cast<const char *>(&w1), 4);
    uint16_t len = (uint16_t)(w1 >> 16);
    if (len && !payload)
        abort();
    if (len)
        f.append(reinterpret_cast<const char *>(payload), len);
    g_frames.push_back(f);
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::requireBoard("fuzz_main_link");
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, g_pair) != 0)
        abort();
    return 0;
}

// Feeds the stream in reads of the sizes `cut` gives (at most one server read).
static std::vector<std::string> framesOf(const uint8_t *data, size_t size, const std::vector<size_t> &cuts) {
    g_frames.clear();
    if (gui_client_open(1, g_pair[0]) != 0)
        abort();
    size_t at = 0, i = 0;
    while (at < size) {
        size_t n = cuts.empty() ? size - at : cuts[i++ % cuts.size()];
        if (n > TCP_READ_CHUNK)
            n = TCP_READ_CHUNK;
        if (n > size - at)
            n = size - at;
        decodeGuiProcess(1, data + at, (int)n);
        at += n;
    }
    gui_client_close(1);
    return g_frames;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    // The first byte picks a pattern of read sizes; the stream is the rest.
    std::vector<size_t> pattern;
    for (int k = 0; k < 4; k++)
        pattern.push_back(1 + ((data[0] >> (2 * k)) & 3) * 7);
    const uint8_t *s = data + 1;
    size_t n = size - 1;
    std::vector<std::string> whole = framesOf(s, n, {TCP_READ_CHUNK});
    if (framesOf(s, n, {1}) != whole || framesOf(s, n, pattern) != whole) {
        fprintf(stderr, "frames found depend on how the stream is cut\n");
        abort();
    }
    return 0;
}
