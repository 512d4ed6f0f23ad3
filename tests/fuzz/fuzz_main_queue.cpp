// term_main's queue dispatcher: one message of term_io, term_facecam or the
// card reader, dispatched by sender as the "MSGQ" thread does.
#include <stdint.h>
#include <string.h>

#include "access.h"
#include "events.h"
#include "fuzzboard.h"
#include "main_setup.h"
#include "term/msgq.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::requireBoard("fuzz_main_queue");
    fuzz::startMainState();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    static const long kSenders[] = {MSGQ_ID_FACECAM, MSGQ_ID_AUTH, MSGQ_ID_IO};
    MsgQPacket msg;
    // The server asks the queue for 492 bytes after the mtype word.
    int got = fuzz::packet(&msg, kSenders[data[0] % 3], data + 1, size - 1, 492);
    if (msgq_checkedLen(&msg, got) < 0)
        return 0;
    const uint8_t *p = &msg.p1;
    switch (msg.mtype) {
    case MSGQ_ID_FACECAM: faceCameraProcess(msg.cmd, p); break;
    case MSGQ_ID_AUTH: rfidEventProcess(msg.cmd, p); break;
    default: rs422EventProcess(msg.cmd, p); break;
    }
    return 0;
}
