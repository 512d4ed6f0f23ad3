// Placeholder until the daemon event handlers land: events are received and
// dropped; the sync answer of term_io already clears the pending flag.
#include "events.h"

#include "msgqserver.h"
#include "system.h"
#include "term/board.h"

void faceCameraProcess(int cmd, const uint8_t *p) {}

void rs422EventProcess(int cmd, const uint8_t *p) {}

int SendMsgToRS422(int cmd) { return SendMsgTo(MSGQ_ID_IO, cmd); }
