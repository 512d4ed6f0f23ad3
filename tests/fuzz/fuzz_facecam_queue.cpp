// term_facecam's command loop: one message of term_main's queue, with the
// workers running as in the program.
#include <stdint.h>
#include <string.h>

#include "facecam.h"
#include "fuzzboard.h"
#include "term/codes.h"
#include "term/msgq.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::requireBoard("fuzz_facecam_queue");
    initialVariable();
    g_running = 1;
    facea_Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    MsgQPacket pkt;
    int got = fuzz::packet(&pkt, MSGQ_ID_FACECAM, data, size, 500);
    // A stop would end the workers for every later input.
    if (pkt.cmd == MQ_DAEMON_STOP)
        return 0;
    // As the program's loop hands a message on (the length is checked there
    // against the message it read).
    facecam_dispatch(&pkt, got);
    return 0;
}
