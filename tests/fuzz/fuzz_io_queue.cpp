// term_io's command dispatcher: one message of term_main's queue.
#include <stdint.h>
#include <string.h>

#include "fuzzboard.h"
#include "io.h"
#include "term/gpio.h"
#include "term/msgq.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::requireBoard("fuzz_io_queue");
    allocateGpio();  // as term_io does at start
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    MsgQPacket pkt;
    // term_io asks its queue for 500 bytes after the mtype word.
    int got = fuzz::packet(&pkt, MSGQ_ID_IO, data, size, 500);
    // The factory jig tests start threads that drive the jig for seconds;
    // their own tests cover them.
    if (pkt.cmd >= 4000 && pkt.cmd < 4100)
        return 0;
    parsingRs422Event(&pkt, got);
    return 0;
}
